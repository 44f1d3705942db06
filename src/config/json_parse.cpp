/*
 * Reads JSON text by recursive descent over a raw byte range and builds a TJsonValue. ParseText
 * skips a UTF-8 byte order mark and leading whitespace. TParser::ParseValue then picks a reader by
 * the first byte; lists and objects call back into ParseValue for each element with the depth
 * raised by one. While a container is open, its children wait on the parser's shared stacks
 * FValues and FKeys, and are moved into the container when its bracket closes. Any failure returns
 * false all the way up, so the whole parse yields nothing.
 */
#include "json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace vrs {

namespace {

// Deeper documents are refused rather than risking the stack; real
// configurations nest a handful of levels.
constexpr int kMaxDepth = 512;

class TParser {
public:
    // p is the read cursor and e is one past the last byte.
    TParser(const char *begin, const char *end) : p(begin), e(end) {}

    bool ParseValue(TJsonValue &out, int depth);
    // Whether only whitespace is left after what was read.
    bool AtEnd()
    {
        skipSpace();
        return p == e;
    }

private:
    void skipSpace()
    {
        // Every byte up to 32 counts as whitespace, control characters included, not only the four
        // that JSON allows.
        while (p < e && uchar(*p) <= 32)
            ++p;
    }
    bool Literal(const char *word, qsizetype n)
    {
        // The length test comes first, so "tru" at the end of input fails without reading past it.
        if (e - p < n || std::memcmp(p, word, size_t(n)) != 0)
            return false;
        p += n;
        return true;
    }
    bool ParseNumber(TJsonValue &out);
    bool ParseString(QString &out);
    bool Unescaped(QString &out, const char *start);
    bool ParseArray(TJsonValue &out, int depth);
    bool ParseObject(TJsonValue &out, int depth);
    enum class Next { Element, Closed, Truncated };
    // After an element: the comma is optional, and one before the closing
    // bracket is taken too.
    Next afterElement(char close)
    {
        skipSpace();
        // "[1 2]" therefore reads as [1,2], and "[1,]" reads as [1].
        if (p < e && *p == ',') {
            ++p;
            skipSpace();
        }
        if (p >= e)
            return Next::Truncated;
        // Anything but the closing bracket is taken as the next element, and that element's reader
        // rejects it if it cannot read it.
        return *p == close ? Next::Closed : Next::Element;
    }

    // Texts of short strings seen before, so that the keys repeated all
    // over a document share one allocation.
    QString Shared(const char *s, qsizetype n);

    const char *p;
    const char *e;
    // Reused for every escaped string, so its buffer grows once rather than being reallocated for
    // each string.
    std::string FScratch;
    // Children of the open containers, so that each container's storage is
    // allocated once at its final size.
    std::vector<TJsonValue> FValues;
    // Holds keys of open objects only; lists push values alone, so an object finds its keys as the
    // top entries once its nested containers have popped theirs.
    std::vector<QString> FKeys;
    struct TCachedText {
        const char *bytes = nullptr; // into the input, which outlives the parser
        // -1 matches no length, so an unused slot misses even for an empty string.
        qsizetype size = -1;
        QString text;
    };
    std::array<TCachedText, 256> FCache;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes one code point as 1 to 4 UTF-8 bytes: 0x416 gives 0xD0 0x96.
void AppendUtf8(std::string &s, char32_t c)
{
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 63));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 63));
        s += char(0x80 | (c & 63));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 63));
        s += char(0x80 | ((c >> 6) & 63));
        s += char(0x80 | (c & 63));
    }
}

bool TParser::ParseValue(TJsonValue &out, int depth)
{
    if (p >= e)
        return false;
    // No whitespace is skipped here; callers skip it before each value.
    switch (*p) {
    case 't':
        if (!Literal("true", 4))
            return false;
        out = TJsonValue(true);
        return true;
    case 'f':
        if (!Literal("false", 5))
            return false;
        out = TJsonValue(false);
        return true;
    case 'n':
        if (!Literal("null", 4))
            return false;
        out = TJsonValue();
        return true;
    case '"': {
        QString s;
        if (!ParseString(s))
            return false;
        out = TJsonValue(s);
        return true;
    }
    case '[': return ParseArray(out, depth + 1);
    case '{': return ParseObject(out, depth + 1);
    // Any other byte, '+' and letters included, goes to the number reader, which refuses whatever
    // is not a number.
    default: return ParseNumber(out);
    }
}

// [+-] digits [. digits] [(e|E) [+-] digits]
bool TParser::ParseNumber(TJsonValue &out)
{
    const char *start = p;
    const char *q = p;
    // A leading '+' is accepted here, though standard JSON has none.
    if (q < e && (*q == '+' || *q == '-'))
        ++q;
    const char *digits = q;
    while (q < e && IsDigit(*q))
        ++q;
    // At least one digit must come before any point, so ".5" and a lone "-" fail.
    if (q == digits)
        return false;
    // A point is taken only with a digit after it, so "1." reads as 1 and leaves the point unread
    // for the caller.
    if (q + 1 < e && *q == '.' && IsDigit(q[1])) {
        q += 2;
        while (q < e && IsDigit(*q))
            ++q;
    }
    // An exponent is taken only when digits follow it, so "1e" reads as 1 and leaves "e" unread.
    if (q < e && (*q == 'e' || *q == 'E')) {
        const char *x = q + 1;
        if (x < e && (*x == '+' || *x == '-'))
            ++x;
        if (x < e && IsDigit(*x)) {
            while (x < e && IsDigit(*x))
                ++x;
            q = x;
        }
    }
    // from_chars knows no leading "+"; it reads "." whatever the locale.
    const char *from = *start == '+' ? start + 1 : start;
    double v = 0;
    auto r = std::from_chars(from, q, v);
    if (r.ec == std::errc::result_out_of_range) {
        // The largest double prints with 15 digits as 1.79769313486232E308,
        // just above itself, and must read back.  Too small values read as 0.
        long double wide = 0;
        // A second try in long double, which may hold what double cannot; if this read fails as
        // well, the number is refused.
        r = std::from_chars(from, q, wide);
        if (r.ec != std::errc())
            return false;
        if (std::fabs(wide) < 1)
            v = double(wide);
        else if (std::fabs(wide) <= 1.79769313486232e308L)
            v = std::copysign(std::numeric_limits<double>::max(), double(wide));
        else
            return false; // beyond anything a double holds
    }
    // from_chars must stop exactly where the scan above stopped, or the text is refused.
    if (r.ec != std::errc() || r.ptr != q)
        return false;
    p = q;
    out = TJsonValue(v);
    return true;
}

bool TParser::ParseString(QString &out)
{
    const char *start = ++p; // past the opening quote
    // Most strings hold no escapes: decode them straight from the input.
    const char *q = start;
    // Bytes pass unchecked here, control characters and multi-byte UTF-8 alike.
    while (q < e && *q != '"' && *q != '\\')
        ++q;
    if (q >= e)
        return false;
    if (*q == '"') {
        out = Shared(start, q - start);
        p = q + 1;
        return true;
    }
    p = q;
    // p now sits on the first backslash; Unescaped copies the escape-free prefix from start first.
    return Unescaped(out, start);
}

bool TParser::Unescaped(QString &out, const char *start)
{
    std::string &s = FScratch;
    s.assign(start, size_t(p - start));
    char32_t pendingHigh = 0; // a high surrogate waiting for its low half
    // A high surrogate that is not followed by a low one becomes U+FFFD, written before whatever
    // comes next.
    auto flushHigh = [&] {
        if (pendingHigh) {
            AppendUtf8(s, 0xFFFD);
            pendingHigh = 0;
        }
    };
    while (p < e) {
        const char c = *p;
        if (c == '"') {
            flushHigh();
            ++p;
            out = QString::fromUtf8(s.data(), qsizetype(s.size()));
            return true;
        }
        if (c != '\\') {
            flushHigh();
            const char *q = p;
            while (q < e && *q != '"' && *q != '\\')
                ++q;
            s.append(p, size_t(q - p));
            p = q;
            continue;
        }
        // A backslash needs a following byte; a backslash at the end of input fails.
        if (e - p < 2)
            return false;
        const char x = p[1];
        p += 2;
        if (x == 'u') {
            if (e - p < 4)
                return false;
            char32_t cp = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = HexValue(p[i]);
                if (h < 0)
                    return false;
                cp = cp << 4 | char32_t(h);
            }
            p += 4;
            if (cp >= 0xDC00 && cp <= 0xDFFF && pendingHigh) {
                AppendUtf8(s, 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00));
                pendingHigh = 0;
                continue;
            }
            // An earlier high half left unmatched is written as U+FFFD first. A new high half then
            // waits, and a lone low half becomes U+FFFD at once.
            flushHigh();
            if (cp >= 0xD800 && cp <= 0xDBFF)
                pendingHigh = cp;
            else if (cp >= 0xDC00 && cp <= 0xDFFF)
                AppendUtf8(s, 0xFFFD);
            else
                AppendUtf8(s, cp);
            continue;
        }
        flushHigh();
        switch (x) {
        case '"': s += '"'; break;
        // \' is accepted as well, beyond the escapes JSON defines.
        case '\'': s += '\''; break;
        case '/': s += '/'; break;
        case '\\': s += '\\'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        default:
            // An unknown escape drops the backslash and the whole character
            // after it, not only the first byte of a multi-byte character.
            if (uchar(x) >= 0xC0)
                while (p < e && (uchar(*p) & 0xC0) == 0x80)
                    ++p;
            break;
        }
    }
    return false;
}

QString TParser::Shared(const char *s, qsizetype n)
{
    // Only strings of up to 32 bytes are cached; longer ones are decoded each time.
    if (n > 32)
        return QString::fromUtf8(s, n);
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ uchar(s[i])) * 16777619u;
    // A 32-bit FNV-1a hash of the bytes has its high half folded into the low bits and is masked
    // to one of 256 slots. A collision just replaces the slot's text.
    TCachedText &c = FCache[(h ^ (h >> 16)) & (FCache.size() - 1)];
    // The bytes are compared as well, so a slot filled by other text is refilled. A hit returns
    // the stored QString, which shares its data.
    if (c.size != n || (n && std::memcmp(c.bytes, s, size_t(n)) != 0)) {
        c.bytes = s;
        c.size = n;
        c.text = QString::fromUtf8(s, n);
    }
    return c.text;
}

bool TParser::ParseArray(TJsonValue &out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    ++p;
    skipSpace();
    // Text that ends before the closing bracket is no list or object.
    if (p >= e)
        return false;
    // This list's children are pushed above base. Nested containers pop back to their own base
    // before returning, so at the close everything above base belongs to this list.
    const size_t base = FValues.size();
    if (*p != ']') {
        for (;;) {
            TJsonValue item;
            if (!ParseValue(item, depth))
                return false;
            FValues.push_back(std::move(item));
            const Next next = afterElement(']');
            if (next == Next::Truncated)
                return false;
            if (next == Next::Closed)
                break;
        }
    }
    ++p;
    out = TJsonValue::array();
    out.reserve(FValues.size() - base);
    for (size_t i = base; i < FValues.size(); ++i)
        out.append(std::move(FValues[i]));
    FValues.resize(base);
    return true;
}

bool TParser::ParseObject(TJsonValue &out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    ++p;
    skipSpace();
    // Text that ends before the closing bracket is no list or object.
    if (p >= e)
        return false;
    const size_t base = FValues.size();
    if (*p != '}') {
        for (;;) {
            QString key;
            // Keys must be quoted strings; a bare name fails.
            if (p >= e || *p != '"' || !ParseString(key))
                return false;
            skipSpace();
            if (p >= e || *p != ':')
                return false;
            ++p;
            skipSpace();
            TJsonValue item;
            if (!ParseValue(item, depth))
                return false;
            // Key and value are pushed together only once both are read, so the two stacks stay in
            // step.
            FKeys.push_back(std::move(key));
            FValues.push_back(std::move(item));
            const Next next = afterElement('}');
            if (next == Next::Truncated)
                return false;
            if (next == Next::Closed)
                break;
        }
    }
    ++p;
    out = TJsonValue::object();
    const size_t count = FValues.size() - base;
    // Nested objects have already popped their keys, so this object's keys are the last count
    // entries of FKeys.
    const size_t keyBase = FKeys.size() - count;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.add(FKeys[keyBase + i], std::move(FValues[base + i]));
    FValues.resize(base);
    FKeys.resize(keyBase);
    return true;
}

} // namespace

namespace {

std::optional<TJsonValue> ParseText(const QByteArray &utf8, bool whole)
{
    const char *p = utf8.constData();
    const char *e = p + utf8.size();
    if (e - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        p += 3;
    // ParseValue skips no whitespace of its own, so leading whitespace is skipped here.
    while (p < e && uchar(*p) <= 32)
        ++p;
    TParser parser(p, e);
    TJsonValue root;
    if (!parser.ParseValue(root, 0) || (whole && !parser.AtEnd()))
        return std::nullopt;
    return root;
}

} // namespace

std::optional<TJsonValue> Parse(const QByteArray &utf8)
{
    return ParseText(utf8, false);
}

std::optional<TJsonValue> ParseWhole(const QByteArray &utf8)
{
    return ParseText(utf8, true);
}

} // namespace vrs
