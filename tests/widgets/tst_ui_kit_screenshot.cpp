/*
 * Builds one page holding the kit's controls, text styles, colours and icons, shows it in a real
 * window and checks it by geometry and by rendered picture. SamplePage lays everything out and
 * exposes the controls as public pointers, which the test uses to type, validate and measure. The
 * test function runs once per window size: it brings the page into its interesting states,
 * captures it, then opens and pops one dialog after another, capturing each. The captures are
 * joined into a sheet and saved as PNG files for a person to look at, and a colour count guards
 * against blank renders. The window must be active before any typing, since keyboard focus depends
 * on it.
 */
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>

#include "app/constants/app_colors.h"
#include "presentation/widgets/gradient_icon.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/snack_bar.h"
#include "platform/ui/text_editing_controller.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/widgets/custom_back_pop.h"
#include "presentation/widgets/custom_check_box.h"
#include "presentation/widgets/custom_dialog.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/custom_text_field_helper.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/decorations.h"
#include "presentation/widgets/global_app_bar.h"
#include "presentation/widgets/global_svg_widget.h"
#include "app/providers/checkbox_provider.h"
#include "screen_capture.h"
#include "ui_kit_support.h"

using namespace Qt::StringLiterals;
using platform::AlertKind;

namespace {

// The parent owns the returned label, so callers only place it in a layout and never delete it.
QLabel* styled(const QString& text, const platform::TextStyle& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    style.applyTo(label);
    return label;
}

// Every control of the kit on one page, as a person checks them by eye.
class SamplePage final : public QWidget {
public:
    // The size only scales gaps and minimum heights; the page does not resize itself. The window
    // that hosts it must be given the same size, as the test does, or the proportions no longer
    // match.
    explicit SamplePage(QSize size)
    {
        setObjectName(u"samplePage"_s);
        // A plain QWidget does not paint its palette's window colour over its parent unless
        // auto-fill is on, so the cream background needs both this and the palette below.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, AppColors::creamColor);
        setPalette(p);
        // Header and footer pictures are children of the page but sit in no layout, so they take
        // no space from the controls. Their stacking is settled at the end of the constructor.
        m_header = buildHeader(this, 135, 135);
        m_footer = buildFooter(this);

        auto* page = new QVBoxLayout(this);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        appBar = new GlobalAppBar(u"UI kit: every control"_s, {}, [] {});
        page->addWidget(appBar);
        auto* body = new QHBoxLayout;
        // Spacing follows the window: 1280 / 60 gives a gap of 21, 800 / 60 gives 13. The top
        // margin is half of that.
        const int gap = size.width() / 60;
        body->setContentsMargins(gap, gap / 2, gap, gap);
        body->setSpacing(gap);
        page->addLayout(body, 1);

        // Left: the sign-in controls.
        auto* form = new QVBoxLayout;
        // Integer division gives 8 at a height of 720 and 6 at 620; the floor of 4 takes over only
        // below 450.
        form->setSpacing(qMax(4, size.height() / 90));
        auto* top = new QHBoxLayout;
        backPop = new CustomBackPop;
        top->addWidget(backPop);
        top->addWidget(
            GlobalSvgWidget::svgImages(u"assets/svgs/velmora_logo_blue.svg"_s, platform::BoxFit::Contain, 50, 20));
        top->addWidget(
            GlobalSvgWidget::svgImages(u"assets/svgs/face_verification.svg"_s, platform::BoxFit::Contain, 50, 20));
        top->addWidget(
            GlobalSvgWidget::svgImages(u"assets/svgs/profile_thumbnail.svg"_s, platform::BoxFit::Contain, 50, 20));
        top->addStretch(1);
        form->addLayout(top);

        CustomTextField::Options email;
        email.labelText = u"Email Address"_s;
        email.hintText = u"Enter your email"_s;
        email.keyboardType = CustomTextField::KeyboardType::Email;
        email.prefixIcon = platform::MaterialIcons::mailOutline;
        // The page owns the text controllers and the fields get their address. As value members
        // they are already constructed when this body runs.
        email.controller = &emailText;
        emailField = new CustomTextField(email);
        form->addWidget(emailField);

        // Copies label, hint and icon from the email field. The controller is reset so that the
        // two fields do not share one text; this one stays empty and can show its error.
        CustomTextField::Options forgot = email;
        forgot.keyboardType = CustomTextField::KeyboardType::Text;
        forgot.controller = nullptr;
        // Returning a text means invalid, nullopt means valid. Input of blanks only is trimmed to
        // nothing and gets the message, while "a@b" passes, as the format is not checked here.
        forgot.validator = [](const QString& t) -> std::optional<QString> {
            if (t.trimmed().isEmpty())
                return u"Please enter your email address"_s;
            return std::nullopt;
        };
        forgotField = new CustomTextField(forgot);
        form->addWidget(forgotField);

        CustomPasswordField::Options password;
        password.labelText = u"Password"_s;
        password.hintText = u"Enter your password"_s;
        password.prefixIcon = platform::MaterialIcons::lockOutline;
        password.controller = &passwordText;
        passwordField = new CustomPasswordField(password);
        form->addWidget(passwordField);

        auto* boxes = new QHBoxLayout;
        // Both boxes are given the same provider, so their ids must differ to keep the two states
        // apart. One starts ticked and the other clear, to show both looks.
        rememberMe = new CustomCheckBox(
            u"checkbox_login"_s, u"Remember Me"_s, true, [](bool) {}, &checkboxes);
        policy = new CustomCheckBox(
            u"checkbox_codeOfConduct"_s, u"I have read and agree to Velmora \nstudent code of conduct."_s, false,
            [](bool) {}, &checkboxes);
        boxes->addWidget(rememberMe);
        boxes->addWidget(policy);
        form->addLayout(boxes);

        CustomMainButton::Options login;
        login.label = u"Login"_s;
        login.backgroundColor = AppColors::primaryColor;
        login.height = 50;
        loginButton = new CustomMainButton(login);
        // Starts from the login options, so the height of 50 carries over and only the differences
        // are set. The disabled button below is made the same way.
        CustomMainButton::Options send = login;
        send.label = u"Send Request"_s;
        send.icon = platform::MaterialIcons::check;
        send.backgroundColor = AppColors::green;
        send.width = 90;
        sendButton = new CustomMainButton(send);
        CustomMainButton::Options accept = login;
        accept.label = u"Accept (disabled)"_s;
        accept.width = 90;
        accept.isDisabled = true;
        disabledButton = new CustomMainButton(accept);
        form->addWidget(loginButton, 0, Qt::AlignHCenter);
        auto* row = new QHBoxLayout;
        row->addWidget(sendButton);
        row->addWidget(disabledButton);
        form->addLayout(row);
        reason = CustomTextFieldHelper::customTextField(3, {}, nullptr, {});
        form->addWidget(reason);
        form->addStretch(1);
        // The widgets of the form were created without a parent; attaching the form to the page's
        // layout tree gives them one. Stretch 5 here against 4 for the right side splits the width
        // at roughly five ninths to four ninths, as far as minimum sizes allow.
        body->addLayout(form, 5);

        // Right: text styles, colours, icons and the course shape.
        auto* look = new QVBoxLayout;
        look->setSpacing(2);
        const QColor ink = AppColors::blackPearl;
        look->addWidget(styled(u"headingTextBold 18"_s, CustomTextWidget::headingTextBold(ink), this));
        look->addWidget(styled(u"headingTextMedium 16"_s, CustomTextWidget::headingTextMedium(ink), this));
        look->addWidget(styled(u"headingTextNormal 12 (bold)"_s, CustomTextWidget::headingTextNormal(ink, 12), this));
        look->addWidget(styled(u"bodyTextBold 14 – Version-2.7.5"_s, CustomTextWidget::bodyTextBold(ink, 14), this));
        look->addWidget(styled(u"bodyTextMedium 12"_s, CustomTextWidget::bodyTextMedium(ink), this));
        look->addWidget(styled(u"bodyTextNormal 9 (default size)"_s, CustomTextWidget::bodyTextNormal(ink), this));
        look->addWidget(styled(u"buttonText 11"_s, CustomTextWidget::buttonText(AppColors::buttonTextColor), this));

        auto* colours = new QGridLayout;
        colours->setSpacing(2);
        const QList<std::pair<QString, QColor>> named {
            { u"primaryColor"_s, AppColors::primaryColor },
            { u"creamColor"_s, AppColors::creamColor },
            { u"blackPearl"_s, AppColors::blackPearl },
            { u"mirage"_s, AppColors::mirage },
            { u"rawSienna"_s, AppColors::rawSienna },
            { u"mediumPurple"_s, AppColors::mediumPurple },
            { u"darkGreen"_s, AppColors::darkGreen },
            { u"darkBlue"_s, AppColors::darkBlue },
            { u"mediumGray"_s, AppColors::mediumGray },
            { u"txtBtnColor"_s, AppColors::txtBtnColor },
            { u"textColor"_s, AppColors::textColor },
            { u"bottomBarBgColor"_s, AppColors::bottomBarBgColor },
            { u"lightYellow"_s, AppColors::lightYellow },
            { u"white"_s, AppColors::white },
            { u"green"_s, AppColors::green },
            { u"red"_s, AppColors::red },
            { u"errorColor"_s, AppColors::errorColor },
            { u"grayColor"_s, AppColors::grayColor },
            { u"dividerColor"_s, AppColors::dividerColor },
            { u"buttonTextColor"_s, AppColors::buttonTextColor },
        };
        for (int i = 0; i < named.size(); ++i) {
            auto* swatch = new QLabel(named[i].first, this);
            const QColor c = named[i].second;
            // Picks dark text on light swatches and light text on dark ones, so that the name
            // stays readable. A lightness of exactly 0.6 still counts as dark.
            const QColor text = c.lightnessF() > 0.6 ? AppColors::blackPearl : AppColors::white;
            CustomTextWidget::bodyTextNormal(text, 7).applyTo(swatch);
            // The text colour is repeated in the style sheet because a style sheet colour takes
            // precedence over the palette.
            swatch->setStyleSheet(
                u"background: %1; color: %2; padding: 2px; border: 1px solid #c0c0c0;"_s.arg(c.name(), text.name()));
            // Fills four columns row by row: index 6, darkGreen, lands in row 1, column 2. The
            // twenty colours make five rows.
            colours->addWidget(swatch, i / 4, i % 4);
        }
        look->addSpacing(4);
        look->addLayout(colours);

        auto* icons = new QHBoxLayout;
        QLinearGradient gradient(0, 0, 1, 1);
        gradient.setColorAt(0, AppColors::primaryColor);
        gradient.setColorAt(1, AppColors::rawSienna);
        for (const QString& name :
            { u"timetable"_s, u"attendance"_s, u"courses"_s, u"fees"_s, u"exam_report"_s, u"evaluation_icon"_s,
                u"events"_s, u"inquiry"_s, u"request"_s, u"vle"_s, u"career"_s, u"privilege_icon"_s, u"settings"_s }) {
            // At the bottom bar's size 20; the icon's box is far wider than the icon (sized twice),
            // so a narrow window onto its middle shows it.
            auto* cell = new QWidget(this);
            auto* icon = new GradientIcon(u"assets/svgs/icons/%1.svg"_s.arg(name), 20, gradient, cell);
            const int side = icon->height() + 4;
            cell->setFixedSize(side, side);
            // Centres the icon sideways, with a negative x when it is wider than the cell. An icon
            // 20 high and 40 wide would get a cell of 24 and x = (24 - 40) / 2 = -8; the cell
            // clips what sticks out on both sides.
            icon->move((side - icon->width()) / 2, 2);
            icons->addWidget(cell);
        }
        icons->addStretch(1);
        look->addSpacing(4);
        look->addLayout(icons);

        courseCard = new QWidget(this);
        courseCard->setObjectName(u"courseCard"_s);
        // The id selector keeps the white rounded background on the card itself; a bare rule would
        // also reach the labels inside it.
        courseCard->setStyleSheet(u"#courseCard { background: white; border-radius: 10px; }"_s);
        courseCard->setMinimumHeight(size.height() / 6);
        auto* cardText = new QVBoxLayout(courseCard);
        cardText->addWidget(
            styled(u"Data Structures"_s, CustomTextWidget::headingTextMedium(AppColors::primaryColor, 12), courseCard));
        cardText->addWidget(styled(u"Course card with its shaded picture"_s,
            CustomTextWidget::bodyTextNormal(AppColors::txtBtnColor), courseCard));
        // The shape is created after the labels and would be drawn over them, so it is sent to the
        // bottom of the card's stack.
        buildBgCourseShape(courseCard)->lower();
        look->addSpacing(4);
        look->addWidget(courseCard);
        look->addStretch(1);
        body->addLayout(look, 4);

        // Puts both pictures behind the controls. The footer is lowered last and so ends up
        // beneath the header where they overlap.
        m_header->lower();
        m_footer->lower();
    }

    // The widgets whose place and visibility the test checks. A control added to the page is
    // measured only if it is listed here too; labels, swatches and icons are left out.
    QList<QWidget*> controls() const
    {
        return { appBar, backPop, emailField, forgotField, passwordField, rememberMe, policy, loginButton, sendButton,
            disabledButton, reason, courseCard };
    }

    platform::TextEditingController emailText;
    platform::TextEditingController passwordText;
    CheckboxProvider checkboxes;
    GlobalAppBar* appBar;
    CustomBackPop* backPop;
    CustomTextField* emailField;
    CustomTextField* forgotField;
    CustomPasswordField* passwordField;
    CustomCheckBox* rememberMe;
    CustomCheckBox* policy;
    CustomMainButton* loginButton;
    CustomMainButton* sendButton;
    CustomMainButton* disabledButton;
    MultilineTextField* reason;
    QWidget* courseCard;

private:
    platform::SvgPicture* m_header;
    platform::SvgPicture* m_footer;
};

// Wraps the awaitable dialog so that it can be opened from a plain callback. A QCoro task starts
// at once and runs up to its first suspension, and dropping the returned task does not cancel it,
// so the caller carries on while the dialog waits for an answer.
QCoro::Task<> dropUnsaved(const QWidget* context)
{
    co_await CustomDialog::showUnsavedChangesDialog(context);
}

// Looks at every third pixel in both directions, about a ninth of the image: 427 x 240 samples at
// 1280x720. A null image yields 0, so a failed capture falls below the test's threshold as well.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

}

// Qt Test runs the private slots: initTestCase once at the start, then samplePage once for each
// row that samplePage_data adds.
class TstUiKitScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void samplePage_data();
    void samplePage();
};

void TstUiKitScreenshot::initTestCase()
{
    uikit::loadFonts();
}

void TstUiKitScreenshot::samplePage_data()
{
    // The column name must match the variable name in QFETCH, and the type must be the same.
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstUiKitScreenshot::samplePage()
{
    QFETCH(QSize, size);
    uikit::setWindowSize(size);
    auto nav = uikit::makeNavigator(size);
    // Built ahead of the route so that the test keeps a typed pointer to it; the route's builder
    // merely hands over this same widget.
    auto* page = new SamplePage(size);
    nav->push(std::make_unique<platform::Route>(
        [page] { return page; }, platform::Route::Kind::Page, platform::RouteSettings { u"/sample"_s, {} }));
    nav->setFixedSize(size);
    nav->show();
    nav->activateWindow();
    // Without an active window the editor cannot get keyboard focus, and the focus check below
    // would time out.
    QVERIFY(QTest::qWaitForWindowActive(nav.get()));

    // The states worth seeing: typed text with the completion list open, an error, a password.
    page->forgotField->validate();
    page->passwordText.setText(u"secret"_s);
    page->emailField->editor()->setFocus();
    // Focus may arrive only after some events are handled, so this polls instead of checking once.
    // Typing starts only after it holds.
    QTRY_VERIFY(page->emailField->editor()->hasFocus());
    QTest::keyClicks(page->emailField->editor(), u"student@"_s);
    QVERIFY(page->emailField->suggestionOverlay());
    CustomScaffoldWidget::buildErrorSnackbar(page, u"No back history item"_s);
    // Runs the event loop briefly so that pending layout and painting are done before positions
    // are measured.
    QTest::qWait(50);

    // Every control lies wholly on the page.
    for (QWidget* control : page->controls()) {
        // Controls sit at different depths, so each rectangle is mapped to page coordinates first.
        // At 800x620 a control at y 600 with height 40 would reach row 639, past the last row 619,
        // and fail.
        const QRect r(control->mapTo(page, QPoint(0, 0)), control->size());
        QVERIFY2(page->rect().contains(r),
            qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(control->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())));
        // Geometry alone is not enough: a hidden widget can still have a rectangle that fits the
        // page.
        QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    }

    // The page with its snack bar, then each dialog over it: nothing else above either.
    QVERIFY(platform::SnackBar::current(page));
    VERIFY_UNCOVERED(*platform::SnackBar::current(page));
    // The first tile must be the bare page, because it is saved on its own below. Dialog tiles
    // follow in the order they are opened.
    QList<QImage> tiles { screen::windowImage(*nav) };
    // Each entry only opens its dialog; checking, capturing and closing are shared by the loop
    // below. A new dialog needs just one more entry, and the sheet grows with it.
    const auto dialogs = QList<std::function<void()>> {
        [&] {
            CustomDialog::show(
                page, u"Your password has been changed successfully."_s, AlertKind::Success, [] {},
                u"Password Changed"_s);
        },
        [&] {
            CustomDialog::show(
                page, u"Invalid email or password."_s, AlertKind::Error, [] {}, u"Login Failed"_s);
        },
        [&] {
            CustomDialog::show(
                page, u"Your device is blocked. Contact support."_s, AlertKind::Warning, [] {}, u"Device Blocked"_s);
        },
        [&] {
            CustomDialog::show(
                page, u"A link to reset your password has been sent."_s, AlertKind::Info, [] {}, u"Information"_s);
        },
        [&] {
            CustomDialog::show(
                page, u"A dialog of no kind has no header picture."_s, AlertKind::None, [] {}, u"No Header"_s);
        },
        [&] { CustomDialog::showLogoutDialog(page); },
        [&] { CustomDialog::showLogoutExitApp(page); },
        [&] { dropUnsaved(page); },
    };
    for (const auto& open : dialogs) {
        open();
        // Checked before any events are processed, so each opener must have pushed its route by
        // the time it returns. This holds for the coroutine one too, which has to get that far
        // before it first suspends.
        QVERIFY(nav->currentRoute()->isOverlay());
        QTest::qWait(20);
        auto* overlay = qobject_cast<platform::DialogOverlay*>(nav->currentRoute()->widget());
        QVERIFY(overlay && overlay->dialog());
        VERIFY_UNCOVERED(*overlay->dialog());
        tiles << screen::windowImage(*nav);
        // Closes the dialog before the next one opens, so that each tile shows a single dialog
        // over the page. The wait afterwards lets the removal be processed.
        QVERIFY(nav->pop());
        QTest::qWait(20);
    }

    // One sheet a size: the page, then every dialog over it.
    const int columns = 3;
    // Rounds up: nine tiles give (9 + 2) / 3 = 3 rows, and a tenth would start a fourth.
    const int rows = int((tiles.size() + columns - 1) / columns);
    // Gaps of 10 pixels lie only between tiles, one fewer than the tiles in that direction. Nine
    // tiles of 1280x720 make a sheet of 3860x2180. The grey fill shows through the gaps.
    QImage sheet(
        size.width() * columns + 10 * (columns - 1), size.height() * rows + 10 * (rows - 1), QImage::Format_RGB32);
    sheet.fill(QColor(0x60, 0x60, 0x60));
    QPainter painter(&sheet);
    // Column is the remainder and row the quotient: tile 5 at 1280x720 goes to column 2, row 1,
    // which is x = 2580, y = 730.
    for (int i = 0; i < tiles.size(); ++i)
        painter.drawImage(QPoint((i % columns) * (size.width() + 10), (i / columns) * (size.height() + 10)), tiles[i]);
    // Ends painting explicitly, so the painter no longer holds the image when it is saved.
    painter.end();

    // The temp directory is used only when the variable is unset. The directory has to exist,
    // since saving an image does not create it.
    const QString out = qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath());
    // The size is part of the name, so the two rows do not overwrite each other:
    // ui_kit_1280x720_page.png for the page and ui_kit_1280x720.png for the sheet.
    const QString name = u"ui_kit_%1x%2"_s.arg(size.width()).arg(size.height());
    QVERIFY(tiles.first().save(out + u"/%1_page.png"_s.arg(name)));
    QVERIFY(sheet.save(out + u"/%1.png"_s.arg(name)));
    qInfo().noquote() << "screenshot:" << out + u"/%1.png"_s.arg(name);
    // A blank or nearly flat render has few colours, so each tile must show more than 200 sampled
    // ones. The pictures are already saved at this point and can be looked at when this fails.
    for (const QImage& tile : tiles)
        QVERIFY(distinctColours(tile) > 200);
    // The root is static and outlives this function, while nav is destroyed on return, so it is
    // cleared here before the next row sets up its own navigator.
    platform::Navigator::setRoot(nullptr);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TstUiKitScreenshot)
#include "tst_ui_kit_screenshot.moc"
