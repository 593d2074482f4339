#pragma once

#include <QFrame>
#include <QString>

#include <QCoroTask>

class QAbstractButton;

namespace platform {
class RichHtmlView;
}

// A white dialog that shows a built-in HTML text in a scrolling column, with a close cross over its
// top-right corner. Elements of tags a plain HTML renderer does not know are left out together
// with their content.
class HtmlDialogWidget final : public QFrame {
    Q_OBJECT
public:
    explicit HtmlDialogWidget(const QString& htmlContent, QWidget* parent = nullptr);

    const QString& htmlContent() const { return m_htmlContent; }
    platform::RichHtmlView* view() const { return m_view; }
    QAbstractButton* closeButton() const { return m_close; }

    // Opens the dialog over the navigator of `context`; a tap outside and Escape close it too.
    static QCoro::Task<> show(const QWidget* context, QString htmlContent);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void closeDialog();

    QString m_htmlContent;
    platform::RichHtmlView* m_view;
    QAbstractButton* m_close;
};
