/*
 * Answers HTTP/2 requests arriving on a TLS socket by cutting the byte stream into frames and
 * turning them into whole requests for a handler. Incoming bytes gather in a buffer; frames cut
 * from it fill a per-stream entry with header block and body, and the handler runs once the client
 * ends its stream. Answers go the other way: the header frames are written at once, while the body
 * is queued and sent as far as the client's flow-control windows allow. A stream's send window,
 * created with its HEADERS frame, also marks the stream as still answerable, so it must exist
 * until the answer is finished.
 */
#include "http2_connection.h"

#include <QSslSocket>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

// These 24 octets come once, before the client's first frame, and are not a frame themselves, so
// readFrames() has to remove them before it looks for frame headers.
const QByteArray kPreface = QByteArrayLiteral("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");

// Inside the methods of Http2Connection the name Headers means the class's list type, hence the
// longer HeadersFrame. Types without a name here, such as 0x5, fall to the default case of
// handleFrame() and are skipped.
enum FrameType : quint8 {
    Data = 0x0,
    HeadersFrame = 0x1,
    Priority = 0x2,
    RstStream = 0x3,
    Settings = 0x4,
    Ping = 0x6,
    GoAway = 0x7,
    WindowUpdate = 0x8,
    Continuation = 0x9,
};
// Flag bits have a meaning per frame type: 0x1 ends the stream on DATA and HEADERS but is the
// acknowledgement on SETTINGS and PING.
constexpr quint8 kEndStream = 0x1;
constexpr quint8 kAck = 0x1;
constexpr quint8 kEndHeaders = 0x4;
constexpr quint8 kPadded = 0x8;
constexpr quint8 kPriorityFlag = 0x20;
constexpr quint32 kProtocolError = 0x1;
constexpr quint32 kInternalError = 0x2;
// What this side lets the client send: large windows, topped up as data comes in.
constexpr quint32 kOwnStreamWindow = 1 << 20;
// An increase, not a total: the connection window starts at 65535 by the protocol, so the client
// may have 65535 + 16777216 = 16842751 bytes under way.
constexpr quint32 kOwnConnectionWindowIncrease = 1 << 24;

// Bit lengths of the canonical Huffman code of RFC 7541, Appendix B, for the octets 0 to 255 and
// the end-of-string symbol; the codes follow from the lengths.
constexpr std::array<quint8, 257> kHuffmanLengths {
    13,
    23,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    24,
    30,
    28,
    28,
    30,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    30,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    28,
    6,
    10,
    10,
    12,
    13,
    6,
    8,
    11,
    10,
    10,
    8,
    11,
    8,
    6,
    6,
    6,
    5,
    5,
    5,
    6,
    6,
    6,
    6,
    6,
    6,
    6,
    7,
    8,
    15,
    6,
    12,
    10,
    13,
    6,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    7,
    8,
    7,
    8,
    13,
    19,
    13,
    14,
    6,
    15,
    5,
    6,
    5,
    6,
    5,
    6,
    6,
    6,
    5,
    7,
    7,
    6,
    6,
    6,
    5,
    6,
    7,
    6,
    5,
    5,
    6,
    7,
    7,
    7,
    7,
    7,
    15,
    11,
    14,
    13,
    28,
    20,
    22,
    20,
    20,
    22,
    22,
    22,
    23,
    22,
    23,
    23,
    23,
    23,
    23,
    24,
    23,
    24,
    24,
    22,
    23,
    24,
    23,
    23,
    23,
    23,
    21,
    22,
    23,
    22,
    23,
    23,
    24,
    22,
    21,
    20,
    22,
    22,
    23,
    23,
    21,
    23,
    22,
    22,
    24,
    21,
    22,
    23,
    23,
    21,
    21,
    22,
    21,
    23,
    22,
    23,
    23,
    20,
    22,
    22,
    22,
    23,
    22,
    22,
    23,
    26,
    26,
    20,
    19,
    22,
    23,
    22,
    25,
    26,
    26,
    26,
    27,
    27,
    26,
    24,
    25,
    19,
    21,
    26,
    27,
    27,
    26,
    27,
    24,
    21,
    21,
    26,
    26,
    28,
    27,
    27,
    27,
    20,
    24,
    20,
    21,
    22,
    21,
    21,
    23,
    22,
    22,
    25,
    25,
    24,
    24,
    26,
    23,
    26,
    27,
    26,
    26,
    27,
    27,
    27,
    27,
    27,
    28,
    27,
    27,
    27,
    27,
    27,
    26,
    30,
};

// Decoding tables for a canonical code, where codes of one length are consecutive numbers. A code
// is therefore found by its distance from the first code of its length, without a tree. The first
// three arrays are indexed by the length in bits; slot 0 is unused.
struct HuffmanCode {
    std::array<quint32, 32> firstCode {};
    std::array<int, 32> count {};
    // Where the symbols of a length begin in `symbols`.
    std::array<int, 32> offset {};
    std::array<quint16, 257> symbols {}; // by length, then by value
};

// The tables are built on the first call and shared by all connections afterwards.
const HuffmanCode& huffmanCode()
{
    static const HuffmanCode code = [] {
        HuffmanCode c;
        int index = 0;
        // Going by length and then by octet value gives the canonical order, so the position in
        // `symbols` matches the numeric order of the codes.
        for (int length = 1; length < 32; ++length) {
            c.offset[length] = index;
            for (int symbol = 0; symbol < 257; ++symbol)
                if (kHuffmanLengths[symbol] == length) {
                    c.symbols[index++] = quint16(symbol);
                    ++c.count[length];
                }
        }
        quint32 next = 0;
        for (int length = 1; length < 32; ++length) {
            c.firstCode[length] = next;
            // The next length starts after the last code of this one, with a zero bit appended.
            // Ten symbols have 5 bits and start at 0, so the 6-bit codes start at (0 + 10) << 1 =
            // 20, which is the space.
            next = (next + quint32(c.count[length])) << 1;
        }
        return c;
    }();
    return code;
}

// Appends the decoded octets to `out` and does not clear it first. On failure `out` may already
// hold part of the text.
bool huffmanDecode(const QByteArray& in, QByteArray* out)
{
    const HuffmanCode& h = huffmanCode();
    quint32 code = 0;
    int length = 0;
    for (const char byte : in) {
        for (int bit = 7; bit >= 0; --bit) {
            code = (code << 1) | ((uchar(byte) >> bit) & 1u);
            // The longest code has 30 bits, so a longer run without a match cannot become a
            // symbol.
            if (++length > 30)
                return false;
            // No symbol of this length has the code yet, so another bit is needed. The bits 00011
            // match at length 5: code 3 less first code 0 is below the count of 10, and entry 3 of
            // that length is 'a'.
            if (code < h.firstCode[length] || code - h.firstCode[length] >= quint32(h.count[length]))
                continue;
            const quint16 symbol = h.symbols[h.offset[length] + int(code - h.firstCode[length])];
            if (symbol == 256) // the end-of-string symbol never appears inside a string
                return false;
            out->append(char(symbol));
            code = 0;
            length = 0;
        }
    }
    // What is left is padding: fewer than eight bits, all ones.
    return length < 8 && code == (1u << length) - 1;
}

// Reads an HPACK integer whose low `prefixBits` bits share their first byte with other flags, and
// moves `pos` past it. With a 7-bit prefix, the bytes 0x7f 0xad 0x01 give 127 + 45 + (1 << 7) =
// 300.
bool decodeInteger(const QByteArray& in, qsizetype& pos, int prefixBits, quint64* out)
{
    if (pos >= in.size())
        return false;
    const quint64 max = (quint64(1) << prefixBits) - 1;
    quint64 value = uchar(in[pos++]) & max;
    // A prefix of all ones is no value by itself; it announces that more bytes follow.
    if (value < max) {
        *out = value;
        return true;
    }
    // At most nine further bytes are taken, seven bits from each. That is 63 bits plus the prefix,
    // so the sum cannot overflow 64 bits; a longer encoding or one cut short is refused.
    for (int shift = 0; pos < in.size() && shift <= 56; shift += 7) {
        const uchar byte = uchar(in[pos++]);
        value += quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            *out = value;
            return true;
        }
    }
    return false;
}

bool decodeString(const QByteArray& in, qsizetype& pos, QByteArray* out)
{
    if (pos >= in.size())
        return false;
    // The Huffman flag sits in the byte that also starts the length, so it has to be read before
    // decodeInteger() moves `pos`.
    const bool huffman = uchar(in[pos]) & 0x80;
    quint64 length = 0;
    // The length is compared with what is left while still unsigned, before the cast to qsizetype;
    // mid() would otherwise quietly return a shorter string.
    if (!decodeInteger(in, pos, 7, &length) || length > quint64(in.size() - pos))
        return false;
    const QByteArray raw = in.mid(pos, qsizetype(length));
    pos += qsizetype(length);
    if (!huffman) {
        *out = raw;
        return true;
    }
    out->clear();
    return huffmanDecode(raw, out);
}

// The inverse of decodeInteger(); `firstBits` holds the flag bits above the prefix and must leave
// the prefix bits zero.
void encodeInteger(QByteArray& out, quint64 value, int prefixBits, quint8 firstBits)
{
    const quint64 max = (quint64(1) << prefixBits) - 1;
    // A value equal to the maximum also needs the long form: 127 with a 7-bit prefix becomes 0x7f
    // 0x00, since 0x7f alone means that more follows.
    if (value < max) {
        out += char(firstBits | quint8(value));
        return;
    }
    out += char(firstBits | quint8(max));
    value -= max;
    while (value >= 0x80) {
        out += char(0x80 | (value & 0x7f));
        value >>= 7;
    }
    out += char(value);
}

// The zero top bit beside the length says that the text follows as it is, without Huffman coding.
void encodeString(QByteArray& out, const QByteArray& text)
{
    encodeInteger(out, quint64(text.size()), 7, 0x00);
    out += text;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The static table of RFC 7541, Appendix A.
const std::array<QPair<QByteArray, QByteArray>, 61>& staticTable()
{
    // The order is the protocol: HPACK counts from 1, so element 0 has index 1, and the first
    // ":status" is element 7 with index 8, the one respond() uses.
    static const std::array<QPair<QByteArray, QByteArray>, 61> table { {
        { ":authority", "" },
        { ":method", "GET" },
        { ":method", "POST" },
        { ":path", "/" },
        { ":path", "/index.html" },
        { ":scheme", "http" },
        { ":scheme", "https" },
        { ":status", "200" },
        { ":status", "204" },
        { ":status", "206" },
        { ":status", "304" },
        { ":status", "400" },
        { ":status", "404" },
        { ":status", "500" },
        { "accept-charset", "" },
        { "accept-encoding", "gzip, deflate" },
        { "accept-language", "" },
        { "accept-ranges", "" },
        { "accept", "" },
        { "access-control-allow-origin", "" },
        { "age", "" },
        { "allow", "" },
        { "authorization", "" },
        { "cache-control", "" },
        { "content-disposition", "" },
        { "content-encoding", "" },
        { "content-language", "" },
        { "content-length", "" },
        { "content-location", "" },
        { "content-range", "" },
        { "content-type", "" },
        { "cookie", "" },
        { "date", "" },
        { "etag", "" },
        { "expect", "" },
        { "expires", "" },
        { "from", "" },
        { "host", "" },
        { "if-match", "" },
        { "if-modified-since", "" },
        { "if-none-match", "" },
        { "if-range", "" },
        { "if-unmodified-since", "" },
        { "last-modified", "" },
        { "link", "" },
        { "location", "" },
        { "max-forwards", "" },
        { "proxy-authenticate", "" },
        { "proxy-authorization", "" },
        { "range", "" },
        { "referer", "" },
        { "refresh", "" },
        { "retry-after", "" },
        { "server", "" },
        { "set-cookie", "" },
        { "strict-transport-security", "" },
        { "transfer-encoding", "" },
        { "user-agent", "" },
        { "vary", "" },
        { "via", "" },
        { "www-authenticate", "" },
    } };
    return table;
}

}

Http2Connection::Http2Connection(QSslSocket* socket, Handler handler)
    : QObject(socket)
    , m_socket(socket)
    , m_handler(std::move(handler))
{
    // Connected before the check for waiting bytes below, so data arriving later is picked up by
    // the signal.
    connect(socket, &QSslSocket::readyRead, this, &Http2Connection::readFrames);
    // The server's preface: its settings, and room for the client's uploads.
    QByteArray settings;
    settings += QByteArray::fromHex("0003") + bigEndian32(100); // at most 100 streams at once
    settings += QByteArray::fromHex("0004") + bigEndian32(kOwnStreamWindow);
    // SETTINGS has to be the first frame a server sends, so nothing may be written before it.
    writeFrame(Settings, 0, 0, settings);
    writeFrame(WindowUpdate, 0, 0, bigEndian32(kOwnConnectionWindowIncrease));
    // Bytes that came before the connect may not be announced again. The call is queued so that
    // the handler cannot run while the constructor is still at work.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Http2Connection::readFrames, Qt::QueuedConnection);
}

// Takes what has arrived and handles the complete frames in it. A partial preface or frame stays
// in the buffer until a later call brings the rest.
void Http2Connection::readFrames()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    if (!m_prefaceRead) {
        if (m_buffer.size() < kPreface.size())
            return;
        if (!m_buffer.startsWith(kPreface)) {
            fail();
            return;
        }
        m_buffer.remove(0, kPreface.size());
        m_prefaceRead = true;
    }
    qsizetype pos = 0;
    // The nine bytes are the fixed frame header. The socket is tested on each round because
    // fail(), called while a frame is handled, clears it and so ends the loop.
    while (m_socket && m_buffer.size() - pos >= 9) {
        const auto* header = reinterpret_cast<const uchar*>(m_buffer.constData() + pos);
        const qsizetype length = (qsizetype(header[0]) << 16) | (qsizetype(header[1]) << 8) | header[2];
        if (m_buffer.size() - pos < 9 + length)
            break;
        const quint8 type = header[3];
        const quint8 flags = header[4];
        // The top bit of the stream number is reserved and has to be ignored on receipt.
        const quint32 stream = qFromBigEndian<quint32>(header + 5) & 0x7fffffffu;
        QByteArray payload = m_buffer.mid(pos + 9, length);
        pos += 9 + length;
        handleFrame(type, flags, stream, std::move(payload));
    }
    // The handled frames are cut off in one go, which spares moving the rest of the buffer after
    // every frame.
    m_buffer.remove(0, pos);
}

// Acts on one complete frame. Errors of framing or header compression end the whole connection
// through fail(), not just the stream.
void Http2Connection::handleFrame(quint8 type, quint8 flags, quint32 stream, QByteArray payload)
{
    if (m_continuing != 0 && type != Continuation) {
        fail(); // a header block must not be interrupted
        return;
    }
    // With the flag set, the first byte gives the number of padding bytes at the end: of a 10-byte
    // payload with padding 3, 10 - 1 - 3 = 6 bytes remain. Padding may leave nothing, but may not
    // reach into the length byte.
    const auto stripPadding = [&payload, flags]() -> bool {
        if (!(flags & kPadded))
            return true;
        if (payload.isEmpty())
            return false;
        const int padding = uchar(payload[0]);
        if (padding >= payload.size())
            return false;
        payload = payload.mid(1, payload.size() - 1 - padding);
        return true;
    };
    switch (type) {
    case Data: {
        // Taken before the padding goes, because flow control counts the whole payload, padding
        // and its length byte included.
        const qsizetype received = payload.size();
        if (!stripPadding()) {
            fail();
            return;
        }
        // The connection's credit is given back even when the stream is no longer known, or its
        // bytes would be lost to all other streams. The stream's own credit matters only while
        // more data is to come.
        if (received > 0) {
            writeFrame(WindowUpdate, 0, 0, bigEndian32(quint32(received)));
            if (!(flags & kEndStream))
                writeFrame(WindowUpdate, 0, stream, bigEndian32(quint32(received)));
        }
        auto it = m_incoming.find(stream);
        if (it == m_incoming.end())
            return; // a stream reset meanwhile
        it->request.body += payload;
        if (flags & kEndStream)
            requestComplete(stream);
        return;
    }
    case HeadersFrame: {
        if (!stripPadding() || ((flags & kPriorityFlag) && payload.size() < 5)) {
            fail();
            return;
        }
        // A stream dependency of four bytes and a weight of one byte stand before the header
        // block; left in, they would be decoded as fields.
        if (flags & kPriorityFlag)
            payload.remove(0, 5);
        Incoming& incoming = m_incoming[stream];
        incoming.request.stream = stream;
        incoming.headerBlock += payload;
        // From here on respond() accepts an answer for this stream.
        m_streamWindows.insert(stream, m_initialStreamWindow);
        if (flags & kEndHeaders) {
            headersComplete(stream, flags & kEndStream);
        } else {
            // Until END_HEADERS arrives, only CONTINUATION frames of this stream are accepted.
            // They carry no END_STREAM flag, so the one from this frame is kept for later.
            m_continuing = stream;
            m_continuingEnds = flags & kEndStream;
        }
        return;
    }
    case Continuation: {
        if (stream != m_continuing) {
            fail();
            return;
        }
        m_incoming[stream].headerBlock += payload;
        if (flags & kEndHeaders) {
            m_continuing = 0;
            headersComplete(stream, m_continuingEnds);
        }
        return;
    }
    case RstStream:
        // The half-read request, the window and the queued body all go. Without its window a late
        // respond() for the stream does nothing.
        m_incoming.remove(stream);
        m_streamWindows.remove(stream);
        m_outgoing.erase(std::remove_if(m_outgoing.begin(), m_outgoing.end(),
                             [stream](const Outgoing& o) { return o.stream == stream; }),
            m_outgoing.end());
        return;
    case Settings:
        if (flags & kAck)
            return;
        applySettings(payload);
        writeFrame(Settings, kAck, 0, {});
        return;
    case Ping:
        // An acknowledgement is not answered, or both sides would go on answering each other. The
        // payload goes back unchanged so that the client can match it to its ping.
        if (!(flags & kAck))
            writeFrame(Ping, kAck, 0, payload);
        return;
    case WindowUpdate: {
        if (payload.size() != 4)
            return;
        const quint32 increase = qFromBigEndian<quint32>(payload.constData()) & 0x7fffffffu;
        // Stream 0 stands for the whole connection. An update for a stream already finished finds
        // no window and is ignored, which is normal when it crosses the end of an answer.
        if (stream == 0)
            m_connectionWindow += increase;
        else if (auto it = m_streamWindows.find(stream); it != m_streamWindows.end())
            *it += increase;
        flush();
        return;
    }
    default: // priorities, the client's farewell and frames of extensions change nothing here
        return;
    }
}

void Http2Connection::headersComplete(quint32 stream, bool endStream)
{
    Incoming& incoming = m_incoming[stream];
    Headers fields;
    // The exchange leaves the stored block empty, so trailing headers of the same stream start a
    // new one. A block that fails to decode ends the connection, because the dynamic table is
    // shared by all streams and may no longer match the client's.
    if (!decodeHeaders(std::exchange(incoming.headerBlock, {}), &fields)) {
        fail();
        return;
    }
    // The names with a colon are HTTP/2's form of the request line and go to their own fields; the
    // rest keep their order and duplicates.
    for (const auto& [name, value] : std::as_const(fields)) {
        if (name == ":method")
            incoming.request.method = value;
        else if (name == ":scheme")
            incoming.request.scheme = value;
        else if (name == ":authority")
            incoming.request.authority = value;
        else if (name == ":path")
            incoming.request.path = value;
        else
            incoming.request.headers.append({ name, value });
    }
    incoming.headersDone = true;
    if (endStream)
        requestComplete(stream);
}

// Taking the entry out first lets the handler answer, or cause other changes to the streams,
// without touching the request it reads. That request lives only for the call, so a handler that
// answers later needs a copy. The send window stays for respond().
void Http2Connection::requestComplete(quint32 stream)
{
    const Request request = m_incoming.take(stream).request;
    m_handler(this, request);
}

// GCC 12 with the address sanitizer takes constData() for the one-byte empty array here, though
// the loop only reads whole six-byte settings of the payload.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
void Http2Connection::applySettings(const QByteArray& payload)
{
    // Each setting is a two-byte identifier and a four-byte value; an incomplete one at the end is
    // left out.
    for (qsizetype pos = 0; pos + 6 <= payload.size(); pos += 6) {
        const quint16 id = qFromBigEndian<quint16>(payload.constData() + pos);
        const quint32 value = qFromBigEndian<quint32>(payload.constData() + pos + 2);
        if (id == 0x4) { // the client's initial window applies to every open stream
            // Windows change by the difference, so what was already sent still counts: with 5535
            // of 65535 left, a new value of 131072 gives 5535 + 65537 = 71072. A smaller value can
            // make a window negative, and flush() then waits for updates.
            const qint64 delta = qint64(value) - m_initialStreamWindow;
            m_initialStreamWindow = value;
            for (qint64& window : m_streamWindows)
                window += delta;
        } else if (id == 0x5) {
            m_maxFrame = value;
        }
    }
    // Wider windows may free bodies that were waiting, and no other event need follow to send
    // them.
    flush();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void Http2Connection::respond(quint32 stream, int status, const Headers& headers, const QByteArray& body)
{
    if (!m_socket || !m_streamWindows.contains(stream))
        return; // the client reset the stream meanwhile
    QByteArray block;
    // The low four bits are the table index, 8. As no field of an answer is indexed, the client's
    // dynamic table stays empty and there is no encoder state to keep.
    block += char(0x08); // a literal of the static table's ":status", not indexed
    encodeString(block, QByteArray::number(status));
    for (const auto& [name, value] : headers) {
        block += char(0x00); // a literal with its own name, not indexed
        // HTTP/2 requires field names in lower case, whatever the caller wrote.
        encodeString(block, name.toLower());
        encodeString(block, value);
    }
    const bool endStream = body.isEmpty();
    // Splits the header block over frames of the client's maximum size: 20000 bytes at 16384
    // become HEADERS with 16384 and CONTINUATION with 3616. They are written in one run because no
    // other frame may come between them.
    for (qsizetype pos = 0; pos == 0 || pos < block.size(); pos += m_maxFrame) {
        const QByteArray fragment = block.mid(pos, m_maxFrame);
        const bool last = pos + m_maxFrame >= block.size();
        // END_HEADERS belongs on the last frame of the block, END_STREAM on the HEADERS frame even
        // if CONTINUATION frames follow.
        const quint8 flags = (last ? kEndHeaders : 0) | (pos == 0 && endStream ? kEndStream : 0);
        writeFrame(pos == 0 ? HeadersFrame : Continuation, flags, stream, fragment);
    }
    if (endStream) {
        m_streamWindows.remove(stream);
        return;
    }
    m_outgoing.push_back({ stream, body, 0 });
    flush();
}

// Dropping the window makes a later respond() for this stream do nothing.
void Http2Connection::resetStream(quint32 stream)
{
    if (!m_socket)
        return;
    writeFrame(RstStream, 0, stream, bigEndian32(kInternalError));
    m_streamWindows.remove(stream);
}

// Sends queued bodies in the order they were queued, as far as the windows reach. It is called
// whenever a body is added or a window may have grown; a stream whose own window is used up does
// not hold back those behind it.
void Http2Connection::flush()
{
    for (auto it = m_outgoing.begin(); it != m_outgoing.end();) {
        // A reference into the hash, so no entry may be added or removed before its last use in
        // the loop below.
        qint64& window = m_streamWindows[it->stream];
        while (it->sent < it->data.size()) {
            // The smallest limit wins. With 40000 bytes to send, 16384 per frame, 65535 for the
            // connection and 20000 for the stream, frames of 16384 and 3616 go out and the rest
            // waits.
            const qint64 chunk
                = std::min({ qint64(it->data.size() - it->sent), m_maxFrame, m_connectionWindow, window });
            if (chunk <= 0)
                break;
            const bool last = it->sent + chunk == it->data.size();
            writeFrame(Data, last ? kEndStream : 0, it->stream, it->data.mid(it->sent, chunk));
            it->sent += chunk;
            m_connectionWindow -= chunk;
            window -= chunk;
        }
        if (it->sent == it->data.size()) {
            m_streamWindows.remove(it->stream);
            it = m_outgoing.erase(it);
        } else {
            ++it;
        }
    }
}

// Puts the nine-byte header before the payload. Callers keep the payload within the client's frame
// size; after fail() the call does nothing.
void Http2Connection::writeFrame(quint8 type, quint8 flags, quint32 stream, const QByteArray& payload)
{
    if (!m_socket)
        return;
    QByteArray frame(9, '\0');
    frame[0] = char((payload.size() >> 16) & 0xff);
    frame[1] = char((payload.size() >> 8) & 0xff);
    frame[2] = char(payload.size() & 0xff);
    frame[3] = char(type);
    frame[4] = char(flags);
    qToBigEndian(stream & 0x7fffffffu, frame.data() + 5);
    m_socket->write(frame + payload);
}

// The farewell is written before the disconnect, which still sends pending data. Clearing the
// pointer comes last and stops reading, answering and writing from then on.
void Http2Connection::fail()
{
    writeFrame(GoAway, 0, 0, bigEndian32(0) + bigEndian32(kProtocolError));
    if (m_socket)
        m_socket->disconnectFromHost();
    m_socket.clear();
}

// Indexes 1 to 61 are the static table and 62 is the newest dynamic entry, so 62 - 61 - 1 = 0 is
// the front of the deque.
bool Http2Connection::tableEntry(quint64 index, QPair<QByteArray, QByteArray>* out) const
{
    const auto& fixed = staticTable();
    if (index >= 1 && index <= fixed.size()) {
        *out = fixed[index - 1];
        return true;
    }
    // Index 0 wraps round to a huge number here, so it is refused by name below.
    const quint64 dynamic = index - fixed.size() - 1;
    if (index == 0 || dynamic >= m_table.size())
        return false;
    *out = m_table[dynamic];
    return true;
}

void Http2Connection::insert(const QByteArray& name, const QByteArray& value)
{
    // HPACK counts 32 bytes on top of name and value: "cookie" with a 10-byte value takes 6 + 10 +
    // 32 = 48. The count has to agree with the client's, or the two tables drop entries at
    // different times and indexes point to the wrong fields.
    const qint64 size = name.size() + value.size() + 32;
    // An entry larger than the whole table is no error; it empties the table and is not stored.
    if (size > m_tableLimit) {
        m_table.clear();
        m_tableSize = 0;
        return;
    }
    m_table.push_front({ name, value });
    m_tableSize += size;
    evict();
}

void Http2Connection::evict()
{
    while (m_tableSize > m_tableLimit && !m_table.empty()) {
        m_tableSize -= m_table.back().first.size() + m_table.back().second.size() + 32;
        m_table.pop_back();
    }
}

// Decodes one whole header block. The leading bits of the first byte choose the form of each
// entry, and the entries must be taken in order, since one may add to the table that the next
// refers to.
bool Http2Connection::decodeHeaders(const QByteArray& block, Headers* out)
{
    qsizetype pos = 0;
    while (pos < block.size()) {
        const uchar first = uchar(block[pos]);
        quint64 index = 0;
        if (first & 0x80) { // an entry of the tables
            QPair<QByteArray, QByteArray> entry;
            if (!decodeInteger(block, pos, 7, &index) || !tableEntry(index, &entry))
                return false;
            out->append(entry);
            continue;
        }
        if ((first & 0xe0) == 0x20) { // a new size of the dynamic table
            quint64 limit = 0;
            // 4096 is the protocol's default, and the settings sent by the constructor do not
            // change it.
            if (!decodeInteger(block, pos, 5, &limit) || limit > 4096)
                return false;
            m_tableLimit = qint64(limit);
            evict();
            continue;
        }
        // A literal, added to the dynamic table or not.
        const bool indexed = first & 0x40;
        // The prefix is shorter for unindexed literals, whose first byte has four flag bits
        // instead of two.
        if (!decodeInteger(block, pos, indexed ? 6 : 4, &index))
            return false;
        QPair<QByteArray, QByteArray> field;
        if (index != 0) {
            // This copies the entry's value too; decodeString() below replaces it, so just the
            // name is kept.
            if (!tableEntry(index, &field))
                return false;
        } else if (!decodeString(block, pos, &field.first)) {
            return false;
        }
        if (!decodeString(block, pos, &field.second))
            return false;
        if (indexed)
            insert(field.first, field.second);
        out->append(field);
    }
    return true;
}
