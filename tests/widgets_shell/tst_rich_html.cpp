/*
 * Checks how HTML is rewritten by `HtmlPrepass` and then laid out by Qt's rich text, and how
 * `RichHtmlView` shows it. The data-driven tests pass a style sheet and markup through `render`,
 * then read the resulting `QTextDocument` back: list markers, remaining text, character formats
 * and the pixels between blocks. Numbered and bulleted items come out as table rows with the
 * marker in column 0 and the text in column 1, which the numbering test relies on. The view tests
 * work on shown widgets and cover link clicks, growth to the text's height inside a scroll area,
 * and a saved picture of a long policy page.
 */
#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

#include "platform/widgets/html_prepass.h"
#include "platform/widgets/rich_html_view.h"
#include "screenshot.h"

using namespace Qt::StringLiterals;
using platform::HtmlPrepass;
using platform::HtmlStyleSheet;
using platform::RichHtmlView;

namespace {

// The style table of the policy pages at the wide size.
HtmlStyleSheet policyStyles()
{
    // Sizes are in pixels and line heights are factors of them; `styleTableReachesTheText` checks
    // some of these very numbers, so a change here has to be carried over there.
    HtmlStyleSheet s;
    s.add(u"body"_s, u"font-size: 32px; margin: 0; line-height: 1.5"_s);
    s.add(u"h1"_s, u"font-size: 46px; font-weight: bold; margin: 8px 0 16px 0; line-height: 1.3"_s);
    s.add(u"h2"_s, u"font-size: 44px; font-weight: bold; margin: 16px 0 12px 0; line-height: 1.3"_s);
    s.add(u"h3"_s, u"font-size: 42px; font-weight: bold; margin: 12px 0 8px 0; line-height: 1.3"_s);
    s.add(u"p"_s, u"font-size: 32px; margin: 0 0 12px 0; line-height: 1.6"_s);
    s.add(u"ol"_s, u"font-size: 32px; margin: 0 0 12px 16px; line-height: 1.6; list-style-type: decimal"_s);
    s.add(u"ol > li"_s, u"margin: 0 0 8px 0; line-height: 1.6; padding-left: 8px"_s);
    s.add(u"ul"_s, u"font-size: 32px; margin: 0 0 12px 16px; line-height: 1.6; list-style-type: disc"_s);
    s.add(u"li"_s, u"margin: 0 0 8px 0; line-height: 1.6; padding-left: 8px"_s);
    s.add(u"strong"_s, u"font-weight: bold"_s);
    s.add(u"em"_s, u"font-style: italic"_s);
    s.add(u"small"_s, u"font-size: 14px; line-height: 1.4"_s);
    return s;
}

// Runs the prepass and loads its result into the caller's document. The margin of 0 and the fixed
// width of 800 keep positions and line breaks independent of any widget. The caller owns `doc` and
// must keep it while it holds cursors or blocks from it.
QString render(const QString& html, const HtmlPrepass::Options& options, QTextDocument& doc)
{
    QString out = HtmlPrepass::process(html, options);
    doc.setDocumentMargin(0);
    doc.setHtml(out);
    doc.setTextWidth(800);
    return out;
}

// `selectedText` gives paragraph breaks as U+2029 and keeps no-break spaces; both are turned into
// plain characters so that expected strings can be written simply, and padding around a marker is
// trimmed away.
QString cellText(const QTextTableCell& cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::Nbsp, u' ').replace(QChar::ParagraphSeparator, u'\n').trimmed();
}

}

// Each `_data` method fills the rows for the test of the same name, and every row renders into a
// document of its own, so no state passes between rows.
class TstRichHtml final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbering_data();
    void numbering();
    void unknownTags_data();
    void unknownTags();
    void styleTableReachesTheText();
    void marginsCollapse_data();
    void marginsCollapse();
    void linksAreSignalled();
    void growsToItsTextInAScrollArea();
    void screenshot();
};

void TstRichHtml::numbering_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("items");

    // Twelve items cross from one digit to two, so the zero has to vanish at 10: 09 is followed by
    // 10, not 010.
    QString twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += u"<li>item %1</li>"_s.arg(i);
    QTest::newRow("leading zero") << u"ol { list-style-type: decimal-leading-zero }"_s
                                  << u"<ol>"_s + twelve + u"</ol>"_s
                                  << QStringList { u"01. item 1"_s, u"02. item 2"_s, u"03. item 3"_s, u"04. item 4"_s,
                                         u"05. item 5"_s, u"06. item 6"_s, u"07. item 7"_s, u"08. item 8"_s,
                                         u"09. item 9"_s, u"10. item 10"_s, u"11. item 11"_s, u"12. item 12"_s };
    // The first level ends in a dot, as in "1.", while deeper levels join the numbers without a
    // final one: the second item under the second item of "Preface" is "1.2.2". The inner count
    // starts again under "Purpose", giving "2.1".
    QTest::newRow("hierarchical")
        << u"ol { list-style-type: hierarchical }"_s
        << u"<ol><li>Preface<ol><li>one</li><li>two<ol><li>deep</li><li>deeper</li></ol></li></ol></li>"
           "<li>Purpose<ol><li>aim</li></ol></li></ol>"_s
        << QStringList { u"1. Preface"_s, u"1.1 one"_s, u"1.2 two"_s, u"1.2.1 deep"_s, u"1.2.2 deeper"_s,
               u"2. Purpose"_s, u"2.1 aim"_s };
    // The outer list shows no marker but still counts. Its `start` of 4 becomes the prefix of the
    // lists inside it, so their items are 4.1 and 4.2, and the heading itself yields no row.
    QTest::newRow("hierarchical under an unnumbered list")
        << u"ol.sections { list-style-type: none } ol ol { list-style-type: hierarchical }"_s
        << u"<ol class=\"sections\" start=\"4\"><li><h3>4.0 "
           u"DEFINITIONS</h3><ol><li>Terms</li><li>Harassment<ol><li>acts</li>"
           "</ol></li></ol></li></ol>"_s
        << QStringList { u"4.1 Terms"_s, u"4.2 Harassment"_s, u"4.2.1 acts"_s };
    // With no style sheet, the marker kind comes from the `type` attribute.
    QTest::newRow("upper alpha") << QString() << u"<ol type=\"A\"><li>Warning</li><li>Probation</li></ol>"_s
                                 << QStringList { u"A. Warning"_s, u"B. Probation"_s };
    // Counting begins at 4, `value` moves it to 9, and the following item goes on from there to
    // 10.
    QTest::newRow("start and value") << QString()
                                     << u"<ol start=\"4\"><li>d</li><li value=\"9\">i</li><li>j</li></ol>"_s
                                     << QStringList { u"4. d"_s, u"9. i"_s, u"10. j"_s };
    QTest::newRow("roman") << u"ol { list-style-type: lower-roman }"_s << u"<ol start=\"3\"><li>c</li><li>d</li></ol>"_s
                           << QStringList { u"iii. c"_s, u"iv. d"_s };
    QTest::newRow("bullets") << QString() << u"<ul><li>one</li><li>two</li></ul>"_s
                             << QStringList { u"\u2022 one"_s, u"\u2022 two"_s };
    // An empty expectation also makes the test compare the plain text, since no table rows are
    // there to read.
    QTest::newRow("no markers") << u"ol, ol > li { list-style-type: none }"_s << u"<ol><li>one</li><li>two</li></ol>"_s
                                << QStringList {};
}

// Rebuilds the visible list from the document by walking its blocks and picking out marker cells,
// then compares it with the expected items in order.
void TstRichHtml::numbering()
{
    QFETCH(QString, css);
    QFETCH(QString, html);
    QFETCH(QStringList, items);
    HtmlPrepass::Options options;
    options.styleSheet = HtmlStyleSheet::fromCss(css);
    QTextDocument doc;
    render(html, options, doc);

    QStringList found;
    // Items in reading order: each table row's marker and the first line of its text.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        // `currentTable` gives the innermost table around the cursor, so an item of a nested list
        // is read from its own table and not from the row that encloses it.
        QTextTable* table = c.currentTable();
        if (!table)
            continue;
        const QTextTableCell cell = table->cellAt(c);
        // A row is taken once, at the first block of its marker cell; blocks of the text column
        // and further blocks of the same cell are passed over.
        if (cell.column() != 0 || b != cell.firstCursorPosition().block())
            continue;
        const QTextTableCell content = table->cellAt(cell.row(), 1);
        // Just the first block of the content cell is read. For "Preface" this leaves out the
        // nested items, which appear later as rows of their own.
        found << cellText(cell) + u' ' + content.firstCursorPosition().block().text().trimmed();
    }
    QCOMPARE(found, items);
    if (items.isEmpty()) // unmarked items are plain indented lines
        QCOMPARE(doc.toPlainText().split(u'\n', Qt::SkipEmptyParts), QStringList({ u"one"_s, u"two"_s }));
}

// The rows cover both settings of the filter on the same markup, so the difference in the text
// comes from the filter alone.
void TstRichHtml::unknownTags_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const QString policy = u"<div><school_logo><img src=\"logo.png\"></school_logo></div>"
                           "<p>Welcome to <school_name>Velmora</school_name> Institute.</p>"
                           "<p>Ask <school_short_name></school_short_name>staff.</p>"_s;
    // The image goes with the unknown element around it and leaves no empty line. Dropping the
    // name leaves a space on either side of the gap, and these collapse into one.
    QTest::newRow("dropped with content") << true << policy << u"Welcome to Institute.\nAsk staff."_s;
    // U+FFFC is the character Qt puts in the text for an embedded object, here the image. The
    // empty element adds nothing to the last line.
    QTest::newRow("kept without the filter")
        << false << policy << u"\uFFFC\nWelcome to Velmora Institute.\nAsk staff."_s;
    // A known tag inside an unknown one goes too: "c" and the italic "d" both vanish, and the text
    // after the unknown element, still inside the bold one, stays.
    QTest::newRow("nested unknown inside known")
        << true << u"<p>a <b>b <custom>c <i>d</i></custom> e</b> f</p>"_s << u"a b e f"_s;
    // Runs with the filter off, so the removal of style and script content does not depend on the
    // list of allowed tags.
    QTest::newRow("style and script never shown")
        << false << u"<style>p { color: red }</style><p>x</p><script>alert(1)</script>"_s << u"x"_s;
}

void TstRichHtml::unknownTags()
{
    QFETCH(bool, filter);
    QFETCH(QString, html);
    QFETCH(QString, text);
    HtmlPrepass::Options options;
    // Without this, `allowedTags` keeps its default, under which the content of unknown elements
    // is kept, as the rows with `false` expect.
    if (filter)
        options.allowedTags = HtmlPrepass::knownTags();
    QTextDocument doc;
    render(html, options, doc);
    QCOMPARE(doc.toPlainText(), text);
}

void TstRichHtml::styleTableReachesTheText()
{
    HtmlPrepass::Options options;
    options.styleSheet = policyStyles();
    QTextDocument doc;
    render(u"<h3>General</h3><p>Body <strong>bold</strong> <em>it</em> <small>fine print</small></p>"_s, options, doc);

    // `find` selects the first match and leaves the cursor at its end, and `charFormat` describes
    // the character before the cursor, so this reads the format of the word's last letter.
    // Matching ignores case and accepts parts of words; a new word in the sample must not contain
    // an earlier match for "it" or "bold".
    auto formatAt = [&](const QString& word) {
        QTextCursor c = doc.find(word);
        return c.charFormat();
    };
    QCOMPARE(formatAt(u"General"_s).intProperty(QTextFormat::FontPixelSize), 42);
    QCOMPARE(formatAt(u"General"_s).fontWeight(), 700);
    QCOMPARE(formatAt(u"Body"_s).intProperty(QTextFormat::FontPixelSize), 32);
    QCOMPARE(formatAt(u"Body"_s).fontWeight(), 400);
    QCOMPARE(formatAt(u"bold"_s).fontWeight(), 700);
    QCOMPARE(formatAt(u"it"_s).fontItalic(), true);
    QCOMPARE(formatAt(u"fine"_s).intProperty(QTextFormat::FontPixelSize), 14);
    // Line heights: 1.3 and 1.6 times the font size, in pixels.
    QTextBlock heading = doc.find(u"General"_s).block();
    // The factor arrives as a pixel height: 42 × 1.3 = 54.6 for the heading and 32 × 1.6 = 51.2
    // for the paragraph.
    QCOMPARE(heading.blockFormat().lineHeight(), 42 * 1.3);
    QCOMPARE(doc.find(u"Body"_s).block().blockFormat().lineHeight(), 32 * 1.6);
}

// Each row names the expected distance between two blocks whose texts are "a" and "b", following
// the CSS rule that touching vertical margins merge into the larger one.
void TstRichHtml::marginsCollapse_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("html");
    QTest::addColumn<qreal>("gap"); // between the bottom of "a" and the top of "b"
    // 12 below the paragraph meets 20 above the heading: 20 is expected, not 32.
    QTest::newRow("p then h3: the larger wins")
        << u"p { margin: 0 0 12px 0 } h3 { margin: 20px 0 8px 0 }"_s << u"<p>a</p><h3>b</h3>"_s << 20.0;
    QTest::newRow("equal margins do not add up") << u"p { margin: 12px 0 12px 0 }"_s << u"<p>a</p><p>b</p>"_s << 12.0;
    // Both paragraphs have no margin; the 30 belongs to the container and has to reach the first
    // block inside it.
    QTest::newRow("through a container") << u"p { margin: 0 } div { margin: 30px 0 30px 0 }"_s
                                         << u"<p>a</p><div><p>b</p></div>"_s << 30.0;
    // The paragraph's own 4 and the container's 25 both end at the same place, so the result is 25
    // and not 29.
    QTest::newRow("container bottom after its last child")
        << u"p { margin: 0 0 4px 0 } div { margin-bottom: 25px }"_s << u"<div><p>a</p></div><p>b</p>"_s << 25.0;
    // The last item's 8 touches the list's 12, which gives 12 rather than 20. The item "x" comes
    // first so that "a" is the last one, next to the end of the list.
    QTest::newRow("list bottom margin before the next paragraph")
        << u"p { margin: 0 } ol { margin: 0 0 12px 16px } li { margin: 0 0 8px 0 }"_s
        << u"<ol><li>x</li><li>a</li></ol><p>b</p>"_s << 12.0;
}

void TstRichHtml::marginsCollapse()
{
    QFETCH(QString, css);
    QFETCH(QString, html);
    QFETCH(qreal, gap);
    HtmlPrepass::Options options;
    options.styleSheet = HtmlStyleSheet::fromCss(css);
    QTextDocument doc;
    render(html, options, doc);
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // Whole-word search keeps the single letters from matching inside other text.
    const QTextBlock a = doc.find(u"a"_s, 0, QTextDocument::FindWholeWords).block();
    const QTextBlock b = doc.find(u"b"_s, 0, QTextDocument::FindWholeWords).block();
    QVERIFY(a.isValid() && b.isValid());
    // Block rectangles leave out the margins; the text of a line starts at the rectangle's top.
    auto top = [&](const QTextBlock& blk) { return layout->blockBoundingRect(blk).top(); };
    // The bottom is taken from the height of the laid-out lines, added to the block's top, so that
    // a margin below "a" counts towards the gap and not towards the block.
    const qreal bottomOfA = top(a) + a.layout()->boundingRect().height();
    // Both sides are rounded because text positions can be fractional.
    QCOMPARE(qRound(top(b) - bottomOfA), qRound(gap));
}

void TstRichHtml::linksAreSignalled()
{
    RichHtmlView view;
    view.resize(400, 200);
    view.setContent(u"<p>Read the <a href=\"https://example.org/policy?id=1\">full policy</a> online.</p>"_s);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy links(&view, &RichHtmlView::linkActivated);
    QTextCursor c = view.document()->find(u"full"_s);
    // The found cursor stands at the end of "full", so its rectangle lies on that edge. Moving the
    // click 4 pixels to the left puts it on the word's last letter, inside the link.
    const QRect r = view.cursorRect(c);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center() - QPoint(4, 0));
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toUrl(), QUrl(u"https://example.org/policy?id=1"_s));
    QVERIFY(view.source().isEmpty()); // nothing was opened
    QVERIFY(view.document()->toPlainText().contains(u"Read the full policy online."_s));
    QVERIFY(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(view.isReadOnly());
}

// Puts a self-sizing view into a scroll area lower than its text, then checks that height follows
// width and that scrolling is left to the area.
void TstRichHtml::growsToItsTextInAScrollArea()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(420, 300);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* view = new RichHtmlView;
    view->setAutoHeight(true);
    HtmlPrepass::Options options;
    options.styleSheet = policyStyles();
    options.defaultFontSize = 16;
    view->setPrepassOptions(options);
    // Twelve items that wrap at this width make the text well over the area's 300 pixels, which
    // the scrolling checks below need.
    QString long_;
    for (int i = 0; i < 12; ++i)
        long_ += u"<li>Item %1 has a line of text that wraps at this narrow width.</li>"_s.arg(i + 1);
    view->setContent(u"<p>Intro</p><ol>"_s + long_ + u"</ol>"_s);
    column->addWidget(view);
    column->addStretch(1);
    area.setWidget(page);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    // As tall as its text: the page scrolls, the view does not.
    QTRY_VERIFY(view->height() >= qCeil(view->document()->size().height()));
    QVERIFY(view->height() > 300);
    QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    QVERIFY(area.verticalScrollBar()->maximum() > 0);
    // A narrower column wraps into more lines, so 250 must need more height than 400.
    const int wide = view->heightForWidth(400);
    const int narrow = view->heightForWidth(250);
    QVERIFY(narrow > wide);
    // Asked again after the two trial widths: at its real width the answer must still agree with
    // the document as laid out.
    QCOMPARE(view->heightForWidth(view->width()), qCeil(view->document()->size().height()));

    // The wheel over the text is left to the page around it, which Qt then scrolls.
    const QPoint over = view->viewport()->rect().center();
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user.
    QWheelEvent wheel(QPointF(over), QPointF(view->viewport()->mapToGlobal(over)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    // Events are created accepted, so a cleared flag shows that the view ignored this one.
    // `sendEvent` returns after delivery, so the flag can be read at once.
    QVERIFY(!wheel.isAccepted());
}

// Renders a long sample that mixes the list kinds, headings and unknown tags tested above, and
// saves it as a picture. Apart from the window being exposed, the view's height and the saving, it
// makes no checks on the content.
void TstRichHtml::screenshot()
{
    const QString html = uR"(
<div><school_logo><img src=""></school_logo></div>
<h3>Misconduct</h3>
<p>Misconduct is any act by which a student breaks the rules of <school_name>Velmora</school_name>:</p>
<ol class="misconduct">
<li><strong>Crime:</strong> committing any crime on the premises of the institute, or against any of its members.</li>
<li><strong>Violation of Policies:</strong> breaking any policy of the institute.</li>
<li><strong>Terrorism:</strong> taking part in, or supporting, any act of terror.</li>
<li><strong>Weapons:</strong> carrying weapons of any kind.</li>
<li><strong>Endangering Lives</strong></li><li><strong>Theft/ Criminal Damage</strong></li>
<li><strong>Assault/ Threat</strong></li><li><strong>Drugs</strong></li><li><strong>Alcohol</strong></li>
<li><strong>Tobacco:</strong> smoking anywhere on campus.</li>
</ol>
<h3>Disciplinary Action</h3>
<ol style="list-style-type: upper-alpha"><li>Educational Sanctions</li><li>Verbal Warning</li></ol>
<ul><li>new evidence has come to light;</li><li>the procedure was not followed.</li></ul>
<h1>Velmora Harassment Policy</h1>
<ol class="sections">
<li><h3>1.0 PREFACE</h3><ol><li>The institute is committed to a safe place to study and work.</li>
<li>This policy applies to every member.</li><li><strong>The institute has zero tolerance for harassment.</strong></li></ol></li>
<li value="4"><h3>4.0 DEFINITIONS</h3><ol><li>Terms used here.</li><li><strong>Harassment</strong><ol><li>Any unwanted conduct that offends.</li></ol></li></ol></li>
</ol>
<p><small>Last reviewed by the Director of Student Affairs.</small></p>)"_s;
    // Starts from the wide table and adds the narrow sizes for the same selectors. The class rules
    // then give each list its look: zero-padded numbers for `misconduct`, no markers for
    // `sections`, and hierarchical ones for the lists inside it, so the item with value 4 leads to
    // 4.1 and 4.2.
    HtmlPrepass::Options options;
    options.styleSheet = policyStyles();
    // The sizes of a narrow window, where the base size is 24.
    options.styleSheet.add(u"body"_s, u"font-size: 16px"_s)
        .add(u"p"_s, u"font-size: 16px"_s)
        .add(u"ol"_s, u"font-size: 16px"_s)
        .add(u"ul"_s, u"font-size: 16px"_s)
        .add(u"h1"_s, u"font-size: 26px"_s)
        .add(u"h3"_s, u"font-size: 20px"_s)
        .add(u"small"_s, u"font-size: 11px"_s)
        .add(u"ol.misconduct"_s, u"list-style-type: decimal-leading-zero"_s)
        .add(u"ol.sections"_s, u"list-style-type: none; padding-left: 0; margin-left: 0"_s)
        .add(u"ol.sections ol"_s, u"list-style-type: hierarchical"_s);
    // Switches the filter on, so the logo and the school's name are left out together with their
    // elements.
    options.allowedTags = HtmlPrepass::knownTags();

    QWidget card;
    card.setAutoFillBackground(true);
    card.setPalette(QPalette(Qt::white));
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(12, 12, 12, 12);
    auto* view = new RichHtmlView;
    view->setAutoHeight(true);
    view->setPrepassOptions(options);
    view->setContent(html);
    column->addWidget(view);
    card.resize(560, 400);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // A layout without height-for-width reports a value that is not positive. The height is then
    // worked out from the view: the card's 560 less the 12-pixel margins left and right leaves 536
    // for the text, and 24 is added back for the margins above and below.
    card.resize(560, card.heightForWidth(560) > 0 ? card.heightForWidth(560) : view->heightForWidth(536) + 24);
    // The resize reaches the view through its layout, so the height is polled; saving earlier
    // could cut off the text.
    QTRY_VERIFY(view->height() >= view->heightForWidth(view->width()));
    QVERIFY(screen::saveScreenshot(card, u"rich_html_view"_s));
}

QTEST_MAIN(TstRichHtml)
#include "tst_rich_html.moc"
