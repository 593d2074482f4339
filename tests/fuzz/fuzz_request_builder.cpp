// The multipart form and the query string built from field names and values of any kind, sent to
// the backend stub: what arrives must read back as the same fields, in the same order.
//
// Input: a JSON object (its keys and the text forms of its values, as the providers send records),
// or records of [kind][name length][name][value length, 2 bytes][value], kind 0 a text field,
// 1 a file, 2 a query parameter.
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoroTask>

#include "backend_stub.h"
#include "core/api/api_service.h"
#include "core/models/json_reader.h"
#include "fuzz_target.h"

using namespace Qt::StringLiterals;

namespace {

// Both are made once in setUp() and shared by every input, which is why each check clears the
// recorded requests before it sends.
BackendStub* stub = nullptr;
ApiService* api = nullptr;
const QString kFormPath = u"fuzz_form.php"_s;
// This path already has a query, so added parameters must follow with "&" and not a second "?";
// checkQuery() relies on that.
const QString kQueryPath = u"vle_apis.php?option=fuzz"_s;

// For a file, value is the file name and bytes the content. For a text field, value is the content
// and bytes stays empty.
struct Field {
    QString name;
    QString value;
    bool file = false;
    QByteArray bytes;
};

struct Input {
    QList<Field> form;
    ApiQuery query;
};

// A JSON object fills both lists with the same pairs. Input that starts with "{" but is no JSON
// object is read as records instead: "{" is byte 123, and 123 % 3 is 0, so the first record is a
// text field.
Input readInput(const QByteArray& data)
{
    Input in;
    if (data.startsWith('{')) {
        const QJsonDocument doc = QJsonDocument::fromJson(data);
        if (doc.isObject()) {
            const QJsonObject object = doc.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                const QString text = jsonTextForm(it.value()).value_or(QString());
                in.form.append({ it.key(), text, false, {} });
                in.query.append({ it.key(), text });
            }
            return in;
        }
    }
    qsizetype i = 0;
    // Gives at most n bytes and moves i by what it really took, so a record cut off by the end of
    // the input gets short or empty pieces instead of reading past it.
    const auto take = [&data, &i](qsizetype n) {
        QByteArray piece = data.mid(i, std::min(n, data.size() - i));
        i += piece.size();
        return piece;
    };
    // The kind and the name length are read by index without a further check, so both bytes must
    // be there. A single byte left at the end is ignored.
    while (i + 2 <= data.size()) {
        // The cast keeps the kind in 0 to 2 where char is signed: byte 0xFF gives 255 % 3 = 0,
        // while -1 % 3 would be -1.
        const int kind = static_cast<unsigned char>(data[i++]) % 3;
        const QString name = QString::fromUtf8(take(static_cast<unsigned char>(data[i++])));
        const QByteArray length = take(2);
        // The high byte comes first: 01 02 means 258 bytes. A length cut short counts as 0.
        const qsizetype size = length.size() < 2
            ? 0
            : (static_cast<unsigned char>(length[0]) << 8) | static_cast<unsigned char>(length[1]);
        const QByteArray value = take(size);
        if (kind == 2)
            in.query.append({ name, QString::fromUtf8(value) });
        else if (kind == 1)
            in.form.append({ name, QString::fromUtf8(value.left(32)), true, value });
        else
            in.form.append({ name, QString::fromUtf8(value), false, {} });
    }
    return in;
}

// The escapes a form-data header uses for what would end its quoted text.
QString unescape(const QString& text)
{
    // checkForm() applies this to both the sent and the arrived text. A name that itself holds
    // "%22" cannot be told from an escaped quote, so both sides are brought to the same form
    // before they are compared.
    QString out = text;
    out.replace(u"%22"_s, u"\""_s).replace(u"%0D"_s, u"\r"_s).replace(u"%0A"_s, u"\n"_s);
    return out;
}

// name="..."; filename="..." of a Content-Disposition value; the quoted text ends at its quote.
QHash<QByteArray, QByteArray> dispositionParams(const QByteArray& value)
{
    QHash<QByteArray, QByteArray> params;
    // "form-data" is nine characters long, so its semicolon must be at index 9. A value with no
    // parameters gives -1 and fails the check.
    qsizetype i = value.indexOf(';');
    FUZZ_CHECK(value.startsWith("form-data") && i == 9, u"not a form-data part: "_s + QString::fromUtf8(value));
    while (i >= 0 && i < value.size()) {
        i += 1;
        while (i < value.size() && value[i] == ' ')
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        FUZZ_CHECK(eq > i, u"a parameter without a value: "_s + QString::fromUtf8(value));
        const QByteArray key = value.mid(i, eq - i);
        FUZZ_CHECK(
            eq + 1 < value.size() && value[eq + 1] == '"', u"an unquoted parameter: "_s + QString::fromUtf8(value));
        // The search starts after the opening quote, so name="" finds its close at eq + 2 and
        // yields an empty text.
        const qsizetype close = value.indexOf('"', eq + 2);
        FUZZ_CHECK(close > 0, u"a quoted parameter that does not end: "_s + QString::fromUtf8(value));
        FUZZ_CHECK(!params.contains(key), u"a parameter given twice: "_s + QString::fromUtf8(value));
        params.insert(key, value.mid(eq + 2, close - eq - 2));
        // i now stands on the next semicolon or at the end; the step at the top of the loop skips
        // that semicolon.
        i = close + 1;
        FUZZ_CHECK(
            i == value.size() || value[i] == ';', u"text after a quoted parameter: "_s + QString::fromUtf8(value));
    }
    return params;
}

struct Part {
    QByteArray disposition;
    QByteArray contentType;
    QByteArray data;
};

// A multipart/form-data body as RFC 7578 reads it.
QList<Part> parseForm(const QByteArray& contentType, const QByteArray& body)
{
    const qsizetype at = contentType.indexOf("boundary=");
    FUZZ_CHECK(
        contentType.startsWith("multipart/form-data") && at > 0, u"not a form: "_s + QString::fromUtf8(contentType));
    QByteArray boundary = contentType.mid(at + 9);
    // Quotes around the boundary belong to the header only: boundary="ab" means that the body is
    // divided by --ab.
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    FUZZ_CHECK(body.startsWith(delimiter), u"the form does not start with its boundary"_s);
    QList<Part> parts;
    // At the top of each pass pos is just past a delimiter. What follows is either "--", which
    // ends the form, or a line end, which opens another part.
    qsizetype pos = delimiter.size();
    while (true) {
        if (body.mid(pos, 2) == "--") {
            FUZZ_CHECK(body.mid(pos + 2).trimmed().isEmpty(), u"text after the end of the form"_s);
            return parts;
        }
        FUZZ_CHECK(body.mid(pos, 2) == "\r\n", u"no line end after a boundary"_s);
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        FUZZ_CHECK(headersEnd >= 0, u"a part without the end of its headers"_s);
        Part part;
        // Splitting at the line feed leaves a carriage return on every header line but the last,
        // whose line end lies outside the slice.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = l.indexOf(':');
            FUZZ_CHECK(colon > 0, u"a header line without a name: "_s + QString::fromUtf8(l));
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                FUZZ_CHECK(part.disposition.isNull(), u"two dispositions in one part"_s);
                part.disposition = value;
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // The line end before a delimiter is part of the delimiter, not of the data, so content
        // that ends in a line break of its own keeps it. Starting right after the blank line lets
        // an empty part match at once. Content that held the delimiter would end early and fail
        // the comparison in checkForm().
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headersEnd + 4);
        FUZZ_CHECK(next >= 0, u"a part that does not end"_s);
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts << part;
        pos = next + 2 + delimiter.size();
    }
}

void checkForm(const QList<Field>& fields)
{
    ApiFields sent;
    for (const Field& f : fields) {
        if (f.file)
            sent.append({ f.name, ApiFile::fromBytes(f.bytes, f.value, "image/jpeg") });
        else
            sent.append({ f.name, f.value });
    }
    stub->clearRequests();
    // waitFor runs an event loop until the reply is in, which lets the stub answer from this same
    // thread.
    const ApiResponse reply = QCoro::waitFor(api->postRequest(kFormPath, sent));
    FUZZ_CHECK(reply.statusCode == 200, u"the form was not sent: "_s + reply.statusMessage);
    FUZZ_CHECK(stub->requests().size() == 1, u"not one request"_s);
    const RecordedRequest& r = stub->requests().first();
    const QList<Part> parts = parseForm(r.header("Content-Type"), r.body);
    // An empty field list must still arrive as a form, with "--" right after its first boundary,
    // which parseForm() reads as no parts. The equal counts also make fields[i] valid below.
    FUZZ_CHECK(parts.size() == fields.size(), u"%1 fields sent, %2 arrived"_s.arg(fields.size()).arg(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Field& f = fields[i];
        const QHash<QByteArray, QByteArray> params = dispositionParams(parts[i].disposition);
        const QString where = u"field %1 (\"%2\"): "_s.arg(i).arg(f.name);
        FUZZ_CHECK(
            unescape(QString::fromUtf8(params.value("name"))) == unescape(f.name), where + u"another name arrived"_s);
        if (f.file) {
            FUZZ_CHECK(params.contains("filename"), where + u"a file arrived as text"_s);
            FUZZ_CHECK(unescape(QString::fromUtf8(params.value("filename"))) == unescape(f.value),
                where + u"another file name arrived"_s);
            FUZZ_CHECK(parts[i].contentType == "image/jpeg", where + u"another content type arrived"_s);
            FUZZ_CHECK(parts[i].data == f.bytes, where + u"other file bytes arrived"_s);
        } else {
            FUZZ_CHECK(!params.contains("filename"), where + u"a text arrived as a file"_s);
            // Escapes belong to the header, so the body is compared byte for byte with no
            // unescape().
            FUZZ_CHECK(parts[i].data == f.value.toUtf8(), where + u"another value arrived"_s);
        }
    }
}

void checkQuery(const ApiQuery& query)
{
    stub->clearRequests();
    try {
        // A failed fetch is thrown, while postRequest() is judged by its status code, so the
        // exception is turned into a broken property here.
        QCoro::waitFor(api->fetchDataWithParams(kQueryPath, query));
    } catch (const ApiException& e) {
        FUZZ_CHECK(false, u"the query was not sent: "_s + e.message());
    }
    FUZZ_CHECK(stub->requests().size() == 1, u"not one request"_s);
    const QString target = stub->requests().first().target;
    const QString prefix = BackendStub::apiFolder() + u'/' + kQueryPath;
    FUZZ_CHECK(target.startsWith(prefix), u"the address arrived changed: "_s + target);
    QString rest = target.mid(prefix.size());
    QList<QPair<QString, QString>> arrived;
    if (!query.isEmpty()) {
        FUZZ_CHECK(rest.startsWith(u'&'), u"the parameters do not follow the path's own: "_s + target);
        // Empty pieces are kept, so a doubled "&" shows up as a parameter without "=". An "&"
        // inside a name or value must therefore arrive percent-encoded.
        for (const QString& pair : rest.mid(1).split(u'&')) {
            // The first "=" divides the pair: a=b=c reads as "a" and "b=c", so an "=" in a name
            // must arrive encoded.
            const qsizetype eq = pair.indexOf(u'=');
            FUZZ_CHECK(eq >= 0, u"a parameter without '=': "_s + pair);
            // Escapes are decoded to bytes before the UTF-8 is read, so %C3%A9 becomes one
            // character. A "+" stays a plus, so a space sent as "+" would fail the comparison.
            const auto decode
                = [](const QString& s) { return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toLatin1())); };
            arrived.append({ decode(pair.left(eq)), decode(pair.mid(eq + 1)) });
        }
    } else {
        FUZZ_CHECK(rest.isEmpty(), u"parameters arrived that were not sent: "_s + target);
    }
    FUZZ_CHECK(arrived.size() == query.size(),
        u"%1 parameters sent, %2 arrived: "_s.arg(query.size()).arg(arrived.size()) + target);
    // Pairs are compared by position, so a name sent twice must arrive twice, in the order sent.
    for (qsizetype i = 0; i < query.size(); ++i) {
        FUZZ_CHECK(arrived[i].first == query[i].first, u"another parameter name arrived: "_s + arrived[i].first);
        FUZZ_CHECK(arrived[i].second == query[i].second, u"another parameter value arrived: "_s + arrived[i].second);
    }
}

void setUp()
{
    stub = new BackendStub;
    FUZZ_CHECK(stub->listenLocal() != 0, u"no port for the backend stub"_s);
    // The stub must listen before its address is taken, and the address is in the environment
    // before the service is made.
    qputenv("VELMORA_BASE_URL", stub->apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "20000");
    stub->setPathHandler(
        BackendStub::apiFolder() + u'/' + kFormPath, [](const RecordedRequest&) { return StubAnswer::raw("{}"); });
    stub->setPathHandler(
        BackendStub::apiFolder() + u"/vle_apis.php"_s, [](const RecordedRequest&) { return StubAnswer::raw("{}"); });
    api = new ApiService;
}

void run(const QByteArray& data)
{
    // Both requests go out even when a list is empty, so the form without fields and the bare
    // query path are checked too.
    const Input in = readInput(data);
    checkForm(in.form);
    checkQuery(in.query);
}

}

VELMORA_FUZZ_TARGET(request_builder, setUp, run)
