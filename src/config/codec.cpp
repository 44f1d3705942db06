/*
 * Converts configuration text to its stored form and back in two layers. The first is a byte
 * scrambler whose 16-bit key is advanced from each scrambled byte. The second is a group encoding
 * over a 64-character alphabet that writes three bytes as four characters, lowest bits first, with
 * no padding. EncodeConfig scrambles and encodes in one pass through a stack buffer, while
 * DecodeConfig decodes all groups first and then unscrambles in place. Both sides scramble only
 * the first length % 65536 bytes, and DecodedLength(EncodedLength(n)) equals n, so the two
 * directions agree on the same key.
 */
#include "codec.h"

#include <array>

namespace vrs {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet count as 0, as the stored files expect.
constexpr std::array<uchar, 256> MakeDecodeTable()
{
    std::array<uchar, 256> t{};
    for (int i = 0; i < 64; ++i)
        t[uchar(kAlphabet[i])] = uchar(i);
    return t;
}
constexpr std::array<uchar, 256> kDecode = MakeDecodeTable();

// Both directions advance the key from the scrambled byte, so Scramble and Unscramble stay in
// step.
inline quint16 NextKey(quint16 k, uchar scrambled)
{
    return quint16((unsigned(scrambled) + k) * 25560u + 76078u);
}

// Scrambles [0, count) of src into dst, carrying the key across calls so a
// long text can be handled in pieces.
inline void ScrambleRun(const uchar *src, uchar *dst, qsizetype count, quint16 &key)
{
    quint16 k = key;
    for (qsizetype i = 0; i < count; ++i) {
        const uchar out = uchar(src[i] ^ (k >> 8));
        dst[i] = out;
        k = NextKey(k, out);
    }
    key = k;
}

inline void UnscrambleRun(const uchar *src, uchar *dst, qsizetype count, quint16 &key)
{
    quint16 k = key;
    for (qsizetype i = 0; i < count; ++i) {
        const uchar in = src[i];
        dst[i] = uchar(in ^ (k >> 8));
        k = NextKey(k, in);
    }
    key = k;
}

// Only this many leading bytes are scrambled. For example, a text of 70000 bytes has 4464 bytes
// scrambled, and the rest is encoded unchanged.
qsizetype ScrambledCount(qsizetype length)
{
    return length % 65536;
}

// For example, 5 bytes give one full group of 4 characters plus 3 characters for the 2 left over,
// 7 in all.
qsizetype EncodedLength(qsizetype bytes)
{
    static constexpr qsizetype tail[3] = {0, 2, 3};
    return bytes / 3 * 4 + tail[bytes % 3];
}

qsizetype DecodedLength(qsizetype chars)
{
    // A single leftover character holds fewer than 8 bits and gives no byte, so 7 characters give
    // 5 bytes and 5 characters give 3.
    static constexpr qsizetype tail[4] = {0, 0, 1, 2};
    return chars / 4 * 3 + tail[chars % 4];
}

// Encodes count bytes; count must be a multiple of 3 unless it is the end.
char *EncodeRun(const uchar *src, qsizetype count, char *dst)
{
    qsizetype i = 0;
    for (; i + 3 <= count; i += 3) {
        // The first byte takes the low bits, and the low 6 bits of `v` are written first.
        const quint32 v = quint32(src[i]) | quint32(src[i + 1]) << 8 | quint32(src[i + 2]) << 16;
        dst[0] = kAlphabet[v & 63];
        dst[1] = kAlphabet[(v >> 6) & 63];
        dst[2] = kAlphabet[(v >> 12) & 63];
        dst[3] = kAlphabet[(v >> 18) & 63];
        dst += 4;
    }
    const qsizetype rest = count - i;
    // A tail of 1 byte gives 2 characters and a tail of 2 bytes gives 3, matching EncodedLength.
    if (rest == 1) {
        const quint32 v = src[i];
        *dst++ = kAlphabet[v & 63];
        *dst++ = kAlphabet[(v >> 6) & 63];
    } else if (rest == 2) {
        const quint32 v = quint32(src[i]) | quint32(src[i + 1]) << 8;
        *dst++ = kAlphabet[v & 63];
        *dst++ = kAlphabet[(v >> 6) & 63];
        *dst++ = kAlphabet[(v >> 12) & 63];
    }
    return dst;
}

void DecodeAll(const uchar *src, qsizetype count, uchar *dst)
{
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        const quint32 v = quint32(kDecode[src[i]]) | quint32(kDecode[src[i + 1]]) << 6
            | quint32(kDecode[src[i + 2]]) << 12 | quint32(kDecode[src[i + 3]]) << 18;
        dst[0] = uchar(v);
        dst[1] = uchar(v >> 8);
        dst[2] = uchar(v >> 16);
        dst += 3;
    }
    // A tail of 1 character is ignored, matching DecodedLength.
    const qsizetype rest = count - i;
    if (rest == 2) {
        const quint32 v = quint32(kDecode[src[i]]) | quint32(kDecode[src[i + 1]]) << 6;
        dst[0] = uchar(v);
    } else if (rest == 3) {
        const quint32 v = quint32(kDecode[src[i]]) | quint32(kDecode[src[i + 1]]) << 6
            | quint32(kDecode[src[i + 2]]) << 12;
        dst[0] = uchar(v);
        dst[1] = uchar(v >> 8);
    }
}

const uchar *BytesOf(const QByteArray &a)
{
    return reinterpret_cast<const uchar *>(a.constData());
}

} // namespace

QByteArray Scramble(const QByteArray &text, quint16 key)
{
    QByteArray out = text;
    // Returns an empty array unchanged, without touching its data.
    if (out.isEmpty())
        return out;
    uchar *p = reinterpret_cast<uchar *>(out.data());
    ScrambleRun(p, p, ScrambledCount(out.size()), key);
    return out;
}

QByteArray Unscramble(const QByteArray &bytes, quint16 key)
{
    QByteArray out = bytes;
    if (out.isEmpty())
        return out;
    uchar *p = reinterpret_cast<uchar *>(out.data());
    UnscrambleRun(p, p, ScrambledCount(out.size()), key);
    return out;
}

QByteArray EncodeGroups(const QByteArray &bytes)
{
    // The output is sized in advance, and EncodeRun fills exactly that many characters.
    QByteArray out(EncodedLength(bytes.size()), Qt::Uninitialized);
    if (!out.isEmpty())
        EncodeRun(BytesOf(bytes), bytes.size(), out.data());
    return out;
}

QByteArray DecodeGroups(const QByteArray &chars)
{
    QByteArray out(DecodedLength(chars.size()), Qt::Uninitialized);
    if (!out.isEmpty())
        DecodeAll(BytesOf(chars), chars.size(), reinterpret_cast<uchar *>(out.data()));
    return out;
}

QByteArray EncodeConfig(const QByteArray &text, quint16 key)
{
    const qsizetype length = text.size();
    QByteArray out(EncodedLength(length), Qt::Uninitialized);
    if (out.isEmpty())
        return out;
    const uchar *src = BytesOf(text);
    char *dst = out.data();
    // Scramble through a small buffer that stays in cache instead of a full
    // copy of the text; the piece size keeps groups whole.
    constexpr qsizetype kPiece = 3 * 2048;
    // 6144 is a multiple of 3, so every piece but the last scrambled one ends on a group boundary.
    uchar piece[kPiece];
    const qsizetype scrambled = ScrambledCount(length);
    qsizetype pos = 0;
    while (pos < scrambled) {
        const qsizetype n = qMin(kPiece, scrambled - pos);
        ScrambleRun(src + pos, piece, n, key);
        // A piece that ends at the text's end may leave a short final group, which EncodeRun
        // writes as a tail.
        if (n % 3 == 0 || pos + n == length) {
            dst = EncodeRun(piece, n, dst);
            pos += n;
            continue;
        }
        // The scrambled part ends inside a group: finish that group with the
        // plain bytes that follow.
        const qsizetype whole = n - n % 3;
        dst = EncodeRun(piece, whole, dst);
        uchar group[3];
        const qsizetype fromPiece = n - whole;
        for (qsizetype i = 0; i < fromPiece; ++i)
            group[i] = piece[whole + i];
        // Near the end there may be fewer than 2 plain bytes to take.
        const qsizetype fromText = qMin<qsizetype>(3 - fromPiece, length - pos - n);
        for (qsizetype i = 0; i < fromText; ++i)
            group[fromPiece + i] = src[pos + n + i];
        dst = EncodeRun(group, fromPiece + fromText, dst);
        pos += n + fromText;
    }
    // The plain bytes after the scrambled part are encoded as they are.
    if (pos < length)
        dst = EncodeRun(src + pos, length - pos, dst);
    // Checks that exactly EncodedLength characters were written.
    Q_ASSERT(dst == out.data() + out.size());
    return out;
}

QByteArray DecodeConfig(const QByteArray &chars, quint16 key)
{
    QByteArray out = DecodeGroups(chars);
    if (out.isEmpty())
        return out;
    uchar *p = reinterpret_cast<uchar *>(out.data());
    // DecodedLength restores the original length, so the same leading bytes are unscrambled that
    // EncodeConfig scrambled.
    UnscrambleRun(p, p, ScrambledCount(out.size()), key);
    return out;
}

} // namespace vrs
