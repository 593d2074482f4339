#pragma once

#include <QPointer>
#include <QAbstractButton>
#include <QStringList>

#include "presentation/screens/dashboard/pages/requests/widgets/dashed_border_painter.h"

class FilePickerProvider;
class QLabel;
class QPushButton;

// The pick box of an attachment: a dashed area that opens the file dialog when pressed like a
// button (click, Space, Enter), showing "Select/upload your file here", the chosen file's name, the picker's
// error and, while a file is chosen, a close mark that removes it. It follows the provider.
class FilePickerBox final : public QAbstractButton {
    Q_OBJECT
public:
    FilePickerBox(FilePickerProvider& provider, QStringList allowedExtensions, QWidget* parent = nullptr);

    const QStringList& allowedExtensions() const { return m_extensions; }
    QLabel* selectedLabel() const { return m_selected; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* removeButton() const { return m_remove; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pick();
    void applyMetrics();
    void placeRemoveButton();

    QPointer<FilePickerProvider> m_provider;
    QStringList m_extensions;
    DashedBorderPainter m_border;
    QLabel* m_prompt = nullptr;
    QLabel* m_selected = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_remove = nullptr;
};

// The pick box alone.
FilePickerBox* buildFilePicker(FilePickerProvider& provider, const QStringList& allowedExtensions);
// The labelled attachment field: "Attachment" with its red star, then the pick box.
QWidget* buildAttachmentField(const QStringList& allowedExtensions, FilePickerProvider& provider);
