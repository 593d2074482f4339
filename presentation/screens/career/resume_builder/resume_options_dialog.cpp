/*
 * Builds the content of a small dialog: a title above two rows, each tied to a short choice text.
 * A row is a plain widget that handles its own input, so mouse and keyboard both end in choose(),
 * which finds the overlay around the row and dismisses it with the row's choice. The export is
 * left to whoever receives that choice, "save" or "print"; nothing here touches the resume.
 */
#include "presentation/screens/career/resume_builder/resume_options_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/dialog_route.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_style.h"
#include "presentation/screens/career/resume_builder/resume_sheet_parts.h"

using namespace Qt::StringLiterals;
using resume_sheet::kGreyText;
using resume_sheet::label;

namespace {

// A choice of the options dialog: its icon, title and line under it.
class OptionRow final : public QWidget {
public:
    OptionRow(char16_t icon, const QString& title, const QString& detail, const QString& choice, QWidget* parent)
        : QWidget(parent)
        , m_choice(choice)
    {
        // The name is derived from the choice, so "save" gives "saveOption". The style sheet below
        // selects by this name, so it has to be set first.
        setObjectName(choice + u"Option"_s);
        setCursor(Qt::PointingHandCursor);
        // Chosen with the keyboard too: Tab reaches each row, Enter or Space chooses it.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title);
        // A QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the fill and the rounded corners would not show.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(u"OptionRow, QWidget#%1 { background: %2; border-radius: 10px; }"_s.arg(
            objectName(), FormStyle::inputFill.name()));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(14);
        auto* glyph = new QLabel(this);
        glyph->setPixmap(platform::MaterialIcons::icon(icon, 28, FormStyle::accentColor).pixmap(28, 28));
        row->addWidget(glyph);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(label(title, FormStyle::text(15, 600), u"optionTitle"_s));
        column->addWidget(label(detail, FormStyle::text(12.5, 400, kGreyText), u"optionDetail"_s));
        row->addLayout(column, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must still lie inside the row, so pressing and then dragging off it cancels
        // the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            choose();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose();
            return;
        }
        // Other keys go to the base class, which ignores them so that they can travel on to the
        // parent widgets.
        QWidget::keyPressEvent(event);
    }

private:
    void choose()
    {
        // Outside an overlay there is nothing to dismiss, and choosing does nothing.
        if (platform::DialogOverlay* overlay = platform::DialogOverlay::of(this))
            overlay->dismiss(m_choice);
    }

    QString m_choice;
};

}

QWidget* buildResumeOptionsDialog()
{
    // Created without a parent: the caller has to place it in a parent or delete it. The rows and
    // labels belong to it and go with it.
    auto* dialog = new QWidget;
    dialog->setObjectName(u"resumeOptionsDialog"_s);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(u"QWidget#resumeOptionsDialog { background: white; border-radius: 14px; }"_s);
    dialog->setMinimumWidth(400);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 22);
    column->setSpacing(12);
    column->addWidget(label(u"Resume Options"_s, FormStyle::text(18, 700), u"dialogTitle"_s));
    column->addWidget(new OptionRow(platform::MaterialIcons::download, u"Download / Save PDF"_s,
        u"Save PDF file to device storage"_s, u"save"_s, dialog));
    column->addWidget(new OptionRow(
        platform::MaterialIcons::print, u"Print PDF"_s, u"Send document directly to a printer"_s, u"print"_s, dialog));
    return dialog;
}
