#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "app/providers/policy_answer_page.h"
#include "platform/widgets/html_prepass.h"

class CustomCheckBox;
class CustomMainButton;
class QFrame;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace platform {
class CircularProgressIndicator;
class NetworkImage;
class RichHtmlView;
class SvgPicture;
}

// A policy to accept: the built-in text filled with the school's names from the login record and
// the school's logo above it, the box by which the student agrees, Accept (only while the box is
// ticked) and Decline. The code-of-conduct and harassment pages differ only in what they pass here.
class PolicyPage : public QWidget, public PolicyAnswerPage {
    Q_OBJECT
public:
    ~PolicyPage() override;

    // Where the answer leads, as the provider decides.
    QWidget* asWidget() override { return this; }
    void openAlone(const QString& route) override;
    void replaceWith(const QString& route) override;

    // The decoded login record; none until read (or when it does not decode).
    const std::optional<QJsonObject>& loginData() const { return m_loginData; }
    // Reads "login_response" into the page and redraws it.
    void getLoginData();
    // The policy text with the school's name and short name filled in and the logo element taken
    // out (the page draws the logo itself).
    QString buildHtmlContent() const;

    QString type() const { return m_type; }
    QString checkboxKey() const { return m_checkboxKey; }

    // The filling of the placeholders for `record` (none: not read yet).
    static QString fillPlaceholders(const QString& html, const std::optional<QJsonObject>& record);
    // The style table of the policy texts for a window `windowWidth` wide, with text sizes scaled
    // by the app's text scale.
    static platform::HtmlPrepass::Options styleOptions(double windowWidth, double textScale);

protected:
    struct Policy {
        QString objectName;
        QString type; // "code_conduct" or "harrasment_policy"
        QString checkboxKey;
        QString label;
        QString html;
        bool unfocusBeforeAnswer = false;
    };
    PolicyPage(Policy policy, QWidget* parent);

private:
    void buildUi();
    void refresh();
    void applyMetrics();
    void renderText();
    void updateLogo();
    void answer(const QString& value);
    // A full-width button that gives `value`, and the spinner that stands in for it while an
    // answer is recorded.
    std::pair<CustomMainButton*, platform::CircularProgressIndicator*> addAnswerButton(
        QVBoxLayout* column, const QString& label, const QColor& color, const QString& value);

    QString m_type;
    QString m_checkboxKey;
    QString m_label;
    QString m_html;
    bool m_unfocusBeforeAnswer;
    std::optional<QJsonObject> m_loginData;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_topGap = nullptr;
    QWidget* m_cardGap = nullptr;
    QWidget* m_boxGap = nullptr;
    QWidget* m_buttonGap = nullptr;
    QWidget* m_bottomGap = nullptr;
    QWidget* m_logo = nullptr;
    QStackedLayout* m_logoStack = nullptr;
    platform::NetworkImage* m_logoImage = nullptr;
    platform::SvgPicture* m_logoFallback = nullptr;
    platform::RichHtmlView* m_text = nullptr;
    QFrame* m_agreeBox = nullptr;
    CustomCheckBox* m_checkBox = nullptr;
    CustomMainButton* m_accept = nullptr;
    CustomMainButton* m_decline = nullptr;
    platform::CircularProgressIndicator* m_acceptSpinner = nullptr;
    platform::CircularProgressIndicator* m_declineSpinner = nullptr;

    // What the text view shows now, so that it is laid out again only when that changes.
    QString m_renderedHtml;
    bool m_renderedWide = false;
    double m_renderedScale = 0;
};
