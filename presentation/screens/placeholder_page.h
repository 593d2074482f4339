#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The page a route shows until its screen is built: the route's name, centred.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& objectName, const QString& routeName, QWidget* parent = nullptr);

    QString routeName() const { return m_routeName; }

protected:
    // A second line under the name (the address of a web page, say).
    void setDetail(const QString& text);
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTextSize();

    QString m_routeName;
    QLabel* m_name = nullptr;
    QLabel* m_detail = nullptr;
};
