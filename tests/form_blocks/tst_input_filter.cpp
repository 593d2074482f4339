/*
 * Fixes the answers of sanitizeAndValidateInput() in two tables: a text goes in with a label, and
 * either no message or the message of one family of patterns comes out. The first table covers
 * ordinary sentences, the order of the families, the switch for links and unusual characters; the
 * second feeds very long texts. Messages are compared word for word, so a change of wording in the
 * filter fails here too. Both tables write "no message" as an empty string.
 */
#include <QTest>

#include <optional>

#include "core/utils/input_sanitizer.h"

using namespace Qt::StringLiterals;

namespace {
// These four hold for the label "Reason" only; rows with another label spell out their message,
// since the label opens it.
const QString kScripts = u"Reason cannot contain scripts or event handlers."_s;
const QString kLinks = u"Reason cannot contain web links or URLs."_s;
const QString kDatabase = u"Reason contains forbidden database query patterns."_s;
const QString kCode = u"Reason contains code snippets or script commands."_s;
// Left null, which QString compares as equal to empty.
const QString kNone;

QString repeated(const QString& piece, int times)
{
    QString text;
    // Reserves the full length at once, so that up to 200,000 appends need no regrowth.
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
}

// Qt Test runs each test slot once for every row added by the slot of the same name ending in
// _data.
class TstInputFilter final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void longTexts_data();
    void longTexts();
};

void TstInputFilter::answers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("allowUrls");
    QTest::addColumn<QString>("expected"); // empty: no message

    const QString reason = u"Reason"_s;
    // Blank texts, whatever the label.
    QTest::newRow("absent") << QString() << reason << false << kNone;
    QTest::newRow("empty") << u""_s << u"Full Name"_s << false << kNone;
    QTest::newRow("blanks and line breaks") << u"  \n\t \r\n "_s << reason << false << kNone;
    QTest::newRow("no-break space, line separator, BOM") << u"\u00A0\u2028\uFEFF\u3000"_s << reason << false << kNone;
    QTest::newRow("plain sentence") << u"I need a day off for my sister's wedding."_s << reason << false << kNone;

    // The filter's known false positives stay: they are its contract.
    QTest::newRow("class followed by a word") << u"I missed class today"_s << reason << false << kCode;
    QTest::newRow("sleep, any case") << u"I was unable to SLEEP"_s << reason << false << kDatabase;
    QTest::newRow("select") << u"please select one"_s << reason << false << kDatabase;
    QTest::newRow("two hyphens") << u"morning -- evening"_s << reason << false << kDatabase;
    // "home.In" is answered as a link, while the repeated "ab." in longTexts_data() is not, so a
    // dot between letters is not enough by itself.
    QTest::newRow("full stop without blank") << u"I was at home.In the evening"_s << reason << false << kLinks;
    QTest::newRow("confirm call") << u"please confirm (today)"_s << reason << false << kScripts;
    QTest::newRow("bare tag") << u"see <b> here"_s << reason << false << kCode;
    // A bare tag gives the code message, as in the row above; the handler inside this one makes
    // the scripts message win.
    QTest::newRow("tag with handler: scripts first") << u"<img src=x onclick=x>"_s << reason << false << kScripts;
    // The text opens with a query and ends with a tag, yet the link in the middle is reported: the
    // order of the families decides, not the place in the text.
    QTest::newRow("several families: earliest wins")
        << u"SELECT * FROM t; see www.example.com <b>"_s << reason << false << kLinks;
    QTest::newRow("blanks around") << u"   SELECT x \n"_s << reason << false << kDatabase;
    QTest::newRow("javascript scheme, mixed case") << u"JavaScript:void(0)"_s << reason << false << kScripts;
    QTest::newRow("mongo operator") << u"{\"$where\": 1}"_s << reason << false << kDatabase;
    QTest::newRow("arrow function") << u"x => { y }"_s << reason << false << kCode;
    QTest::newRow("brace then line feed") << u"if (a) {\n  b"_s << reason << false << kCode;

    // Links, and the switch that allows them.
    QTest::newRow("address") << u"https://example.com/path?q=1"_s << reason << false << kLinks;
    // The same address as in the row above, now with links allowed: no other family may claim it.
    QTest::newRow("address allowed") << u"https://example.com/path?q=1"_s << u"LinkedIn URL"_s << true << kNone;
    QTest::newRow("scripts still found where links are allowed")
        << u"see document.cookie"_s << u"Email Address"_s << true
        << u"Email Address cannot contain scripts or event handlers."_s;
    QTest::newRow("label of a resume field") << u"I missed class today"_s << u"Full Name"_s << false
                                             << u"Full Name contains code snippets or script commands."_s;

    // ECMAScript's meaning, where PCRE2 on its own would answer otherwise.
    QTest::newRow("no-break space is white space") << u"INSERT\u00A0INTO x"_s << reason << false << kDatabase;
    QTest::newRow("ideographic space is white space") << u"DROP\u3000TABLE x"_s << reason << false << kDatabase;
    QTest::newRow("dot stops at a carriage return") << u"www.a\rb"_s << reason << false << kNone;
    QTest::newRow("dot stops at a line separator") << u"www.a\u2028b"_s << reason << false << kNone;
    QTest::newRow("dot takes any other character") << u"www.ab"_s << reason << false << kLinks;
    // Unicode case folding turns U+212A into k, which would make this a host name such as "k.com".
    QTest::newRow("Kelvin sign is no letter k") << u"\u212A.com"_s << reason << false << kNone;
    // U+017F folds to s in the same way and would turn this into "select x".
    QTest::newRow("long s is no letter s") << u"\u017Felect x"_s << reason << false << kNone;
    // As é does not count as part of a word, a word boundary stands before "class". Under Unicode
    // word rules it would be the inside of a longer word and go unnoticed.
    QTest::newRow("accented letters are not word characters") << u"éclass x"_s << reason << false << kCode;
    // A lone surrogate is invalid UTF-16. A matcher that refuses such text reports no match, and
    // the tag before it would slip through.
    QTest::newRow("a lone surrogate hides nothing") << u"<b>"_s + QChar(0xD800) << reason << false << kCode;
    QTest::newRow("a surrogate pair is two characters") << u"www.\U0001F600"_s << reason << false << kLinks;
}

void TstInputFilter::answers()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(bool, allowUrls);
    QFETCH(QString, expected);
    const std::optional<QString> message = sanitizeAndValidateInput(text, label, allowUrls);
    QCOMPARE(message.value_or(QString()), expected);
    // The comparison above cannot tell an absent message from a present but empty one; this one
    // can.
    QCOMPARE(message.has_value(), !expected.isEmpty());
}

void TstInputFilter::longTexts_data()
{
    // Pasted texts of 200,000 characters: the filter answers (no deep recursion, no stack
    // overflow) and still finds what they hold.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one long word") << repeated(u"a"_s, 200000) << kNone;
    QTest::newRow("a long link") << u"https://example.com/"_s + repeated(u"a"_s, 200000) << kLinks;
    // Each "<" could begin a tag, but no ">" ever follows, so a search may run far from every one
    // of the 100,000 starts before giving up.
    QTest::newRow("open tags never closed") << repeated(u"<a"_s, 100000) << kNone;
    QTest::newRow("words and dots") << repeated(u"ab."_s, 66667) << kNone;
    // The only match lies behind 200,000 harmless characters, so a filter that looked at just the
    // beginning would fail.
    QTest::newRow("a tag at the very end") << repeated(u"x "_s, 100000) + u"<b>"_s << kCode;
}

void TstInputFilter::longTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The third argument is left at its default, and the long link row shows that links are
    // refused then.
    QCOMPARE(sanitizeAndValidateInput(text, u"Reason"_s).value_or(QString()), expected);
}

// Only strings are tested, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstInputFilter)
#include "tst_input_filter.moc"
