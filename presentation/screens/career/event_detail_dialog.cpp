/*
 * Builds the body of the dialog that shows one career event or workshop in full. The parts are
 * stacked in one column: kind and title, time and status, the detail text, a meeting button if the
 * item has a link, and Close. The body paints its own rounded card and knows nothing of the
 * overlay around it until Close is pressed and looks it up. The item is read while building, and
 * only the link is kept for later.
 */
#include "presentation/screens/career/event_detail_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/career_widgets.h"

using namespace Qt::StringLiterals;

namespace {

// A white rounded dialog body.
class DialogCard final : public QWidget {
public:
    // Takes no parent, since the dialog is built before it is placed anywhere.
    explicit DialogCard(int radius)
        : m_radius(radius)
    {
        // Keeps the area outside the rounded corners see-through; otherwise the corners could show
        // as a filled square.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // With no pen there is no outline to keep inside, so the shape fills the whole rectangle
        // without the half pixel inset a border needs.
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    int m_radius;
};

// The icon keeps its fixed 18 px and the text takes the rest of the line, wrapping when it is too
// long.
QWidget* iconLine(char16_t icon, const QString& text, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 18, CareerColors::grey, line));
    QLabel* label = careerLabel(text, 32, 400, CareerColors::ink, line, true);
    row->addWidget(label, 1);
    return line;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    // The line is just a 1 px high widget filled with its palette's window colour.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, CareerColors::border);
    line->setPalette(palette);
    return line;
}

}

// The returned widget has no parent, so it belongs to the caller until it is placed in a dialog.
QWidget* buildEventDetailDialog(const CareerEventItem& item)
{
    auto* dialog = new DialogCard(16);
    dialog->setObjectName(u"eventDetailDialog"_s);
    // The width is fixed and the labels wrap, so long text makes the dialog higher, not wider. The
    // margins leave 440 - 48 = 392 px for the content.
    dialog->setFixedWidth(440);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);

    const bool workshop = item.type() == CareerItemType::workshop;
    auto* head = new QVBoxLayout;
    head->setSpacing(8);
    QLabel* kind
        = chip(workshop ? u"WORKSHOP"_s : u"EVENT"_s, workshop ? CareerColors::workshopLight : CareerColors::eventLight,
            workshop ? CareerColors::workshopDark : CareerColors::eventDark, dialog, true);
    kind->setObjectName(u"eventKindChip"_s);
    // Left alignment keeps the chip at its own width at the start of the row.
    head->addWidget(kind, 0, Qt::AlignLeft);
    QLabel* title = careerLabel(item.title(), 44, 700, CareerColors::ink, dialog, true);
    title->setObjectName(u"eventDetailTitle"_s);
    head->addWidget(title);
    column->addLayout(head);

    column->addWidget(iconLine(platform::MaterialIcons::accessTime, item.date() + u" • "_s + item.time(), dialog));
    column->addWidget(iconLine(platform::MaterialIcons::flag, u"Status: "_s + item.statusFlag(), dialog));
    column->addWidget(divider(dialog));
    QLabel* detail = careerLabel(
        item.detail().isEmpty() ? u"No details available."_s : item.detail(), 32, 400, CareerColors::ink, dialog, true);
    detail->setObjectName(u"eventDetailText"_s);
    column->addWidget(detail);

    // Both conditions must hold: a link with another flag value gives no button, nor does a flag
    // of 1 with an empty link.
    if (item.googleLinkFlag() == 1 && !item.googleLink().isEmpty()) {
        auto* join = new QPushButton(u"Join Google Meeting"_s, dialog);
        join->setObjectName(u"joinMeetingButton"_s);
        join->setIcon(platform::MaterialIcons::icon(platform::MaterialIcons::link, 18, Qt::white));
        join->setCursor(Qt::PointingHandCursor);
        join->setStyleSheet(
            u"QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
            " padding: 9px 16px; font-weight: 600; }"
            "QPushButton:hover { background: %2; }"_s.arg(CareerColors::teal.name(), CareerColors::darkTeal.name()));
        const QString& link = item.googleLink();
        // The link is captured by value although it is a reference above, so the button does not
        // depend on the item once this function has returned. Surrounding spaces are trimmed
        // first, because strict parsing does not correct a malformed address but yields an invalid
        // URL.
        QObject::connect(join, &QPushButton::clicked, join, [join, link] {
            // Only web addresses leave the app: a meeting link must not start a local program.
            const QUrl url(link.trimmed(), QUrl::StrictMode);
            // An address refused here ends the click without a message; the snack bar is for a
            // launch that was tried and failed.
            if (!platform::UrlLauncher::canLaunch(url))
                return;
            if (!platform::UrlLauncher::launch(url))
                platform::SnackBar::show(join, { u"The meeting link could not be opened."_s });
        });
        column->addWidget(join, 0, Qt::AlignLeft);
    }

    auto* actions = new QHBoxLayout;
    // Pushes Close to the right edge.
    actions->addStretch(1);
    auto* close = new QPushButton(u"Close"_s, dialog);
    close->setObjectName(u"eventDetailClose"_s);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: none; padding: 8px 14px;"
                         " font-weight: 600; } QPushButton:hover { background: %2; border-radius: 6px; }"_s.arg(
                             CareerColors::teal.name(), CareerColors::lightTeal.name()));
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] {
        // Looked up at the time of the click, because the dialog is in no overlay yet while it is
        // being built. If none is found, the click does nothing.
        if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(dialog))
            overlay->dismiss();
    });
    actions->addWidget(close);
    column->addLayout(actions);
    return dialog;
}
