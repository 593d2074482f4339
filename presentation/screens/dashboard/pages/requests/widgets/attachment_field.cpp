/*
 * Provides the attachment row of a request form: a required-looking label over a dashed box that
 * opens the file picker when clicked. The box keeps no file of its own; pick() and the remove
 * button only ask FilePickerProvider to act, and refresh() reads the chosen file and the error
 * back when the provider signals a change. Sizes and fonts are handled apart from that in
 * applyMetrics(), which runs again whenever the screen metrics change. The constructor calls both
 * once, after all the child widgets exist, to set the initial state.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/attachment_field.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/form_requests/file_picker_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/screens/dashboard/pages/requests/widgets/field_label.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
QLabel* centredLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
}

FilePickerBox::FilePickerBox(FilePickerProvider& provider, QStringList allowedExtensions, QWidget* parent)
    : QAbstractButton(parent)
    , m_provider(&provider)
    , m_extensions(std::move(allowedExtensions))
{
    setObjectName(u"filePicker"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Select or upload your file"_s);
    m_border.color = platform::MaterialColors::purple;
    m_border.strokeWidth = 1;
    m_border.dashWidth = 5;
    m_border.dashSpace = 3;

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    m_prompt = centredLabel(u"filePickerPrompt"_s, this);
    // Rich text is needed for two colours in one label; the colour names are filled in for %1 and
    // %2.
    m_prompt->setTextFormat(Qt::RichText);
    m_prompt->setText(u"<span style=\"color:%1; font-weight:700\">Select/upload </span>"
                      "<span style=\"color:%2\">your file here</span>"_s.arg(
                          platform::MaterialColors::purple.name(), platform::MaterialColors::grey.color().name()));
    m_selected = centredLabel(u"filePickerSelected"_s, this);
    // Plain text, because a file name may contain markup characters: "<b>a</b>.png" has to appear
    // as written and not as a bold "a.png".
    m_selected->setTextFormat(Qt::PlainText);
    m_error = centredLabel(u"filePickerError"_s, this);
    m_error->setTextFormat(Qt::PlainText);
    layout->addWidget(m_prompt);
    layout->addWidget(m_selected);
    layout->addWidget(m_error);
    // The labels let the clicks through to the box.
    for (QLabel* label : { m_prompt, m_selected, m_error })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Kept out of the layout so that it can float in the corner; placeRemoveButton() positions it.
    // Unlike the labels it takes its own clicks, so removing a file does not open the picker as
    // well.
    m_remove = new QPushButton(QString(QChar(platform::MaterialIcons::close)), this);
    m_remove->setObjectName(u"filePickerRemove"_s);
    m_remove->setAccessibleName(u"Remove the file"_s);
    m_remove->setFlat(true);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setStyleSheet(u"QPushButton { border: none; background: transparent; color: #616161; }"
                            "QPushButton:hover, QPushButton:focus { color: #212121; }"_s);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_provider)
            m_provider->removeFile();
    });

    connect(this, &QAbstractButton::clicked, this, &FilePickerBox::pick);
    connect(&provider, &platform::ChangeNotifier::changed, this, &FilePickerBox::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &FilePickerBox::applyMetrics);
    applyMetrics();
    refresh();
}

// Needs the layout, the labels and the remove button to exist already. It ends by placing the
// button again, because its position depends on its width, which may just have changed.
void FilePickerBox::applyMetrics()
{
    const int side = qRound(platform::ScreenUtil::w(10));
    const int vertical = qRound(platform::ScreenUtil::h(20));
    layout()->setContentsMargins(side, vertical, side, vertical);
    CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 11).applyTo(m_prompt);
    CustomTextWidget::bodyTextNormal(AppColors::blackPearl, 10).applyTo(m_selected);
    CustomTextWidget::bodyTextNormal(AppColors::red, 10).applyTo(m_error);
    // Keeps the icon between 16 and 28 pixels: if sp(20) is 20, the product 8 is raised to 16 and
    // the button is 24 wide; if it is 50, the icon is 20 and the button 28.
    const int iconSize = qBound(16, qRound(platform::ScreenUtil::sp(20) * 0.4), 28);
    m_remove->setFont(platform::MaterialIcons::font(iconSize));
    m_remove->setFixedSize(iconSize + 8, iconSize + 8);
    placeRemoveButton();
}

// File and error are shown independently, so a failed new pick can leave the earlier file's name
// on view beside the message. Without a file the old name stays in the label, but hidden.
void FilePickerBox::refresh()
{
    if (!m_provider)
        return;
    const std::optional<PickedFile>& file = m_provider->selectedFile();
    m_selected->setVisible(file.has_value());
    if (file)
        m_selected->setText(u"Selected Picture: "_s + file->name);
    m_error->setVisible(!m_provider->errorMessage().isEmpty());
    m_error->setText(m_provider->errorMessage());
    m_remove->setVisible(file.has_value());
    // The button overlaps the area of the labels, so it has to stay on top of them to be seen and
    // clicked.
    m_remove->raise();
}

void FilePickerBox::pick()
{
    if (m_provider)
        m_provider->pickFile(m_extensions); // the provider keeps the pick going; nothing to await here
}

// Paints only the dashed border and the focus tint; the text comes from the child labels, which
// are drawn over it.
void FilePickerBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_border.paint(painter, size());
    if (hasFocus()) {
        // A quiet focus mark for keyboard users, inside the dashes.
        QColor focus = platform::MaterialColors::purple;
        // Alpha 24 of 255 is a tint of about 9 %, faint enough to leave the labels readable.
        focus.setAlpha(24);
        painter.fillRect(rect().adjusted(2, 2, -2, -2), focus);
    }
}

void FilePickerBox::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeRemoveButton();
}

// Pins the button 2 pixels from the top and right edges: in a box 300 wide, a button of 28 goes to
// x = 270. It must run after each change of either width, hence the calls from resizeEvent() and
// applyMetrics().
void FilePickerBox::placeRemoveButton()
{
    m_remove->move(width() - m_remove->width() - 2, 2);
}

FilePickerBox* buildFilePicker(FilePickerProvider& provider, const QStringList& allowedExtensions)
{
    return new FilePickerBox(provider, allowedExtensions);
}

// The field is returned without a parent, so the caller has to place it in a layout or give it
// one. The box becomes the field's child through the layout and goes away with it.
QWidget* buildAttachmentField(const QStringList& allowedExtensions, FilePickerProvider& provider)
{
    auto* field = new QWidget;
    field->setObjectName(u"attachmentField"_s);
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FieldLabel(u"Attachment"_s, true, field));
    layout->addSpacing(qRound(platform::ScreenUtil::h(8)));
    layout->addWidget(buildFilePicker(provider, allowedExtensions));
    return field;
}
