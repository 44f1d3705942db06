/*
 * Packs configuration text into the stored image layout: a little-endian 32-bit length, the text,
 * then a little-endian CRC-32 of the text. It also checks and unpacks such images. ImageWhole
 * guards both readers, so an image whose length field disagrees with its size yields empty text
 * and fails the check. MergeConfiguration puts one document member into a stored JSON set.
 */
#include "config_image.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_types.h"
#include "link/crc.h"

#include <cstring>

namespace vrs {

namespace {

// Low byte first; GetU32 reads in the same order.
void PutU32(char *p, uint32_t v)
{
    p[0] = char(v);
    p[1] = char(v >> 8);
    p[2] = char(v >> 16);
    p[3] = char(v >> 24);
}

uint32_t GetU32(const char *p)
{
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

bool ImageWhole(const QByteArray &image)
{
    // The sum is done in 64 bits so that a length field near 2^32 cannot wrap. For example, a
    // 10-byte text needs an 18-byte image.
    return image.size() >= 8 && quint64(GetU32(image.constData())) + 8 == quint64(image.size());
}

} // namespace

QByteArray BuildConfigImage(const QByteArray &text)
{
    QByteArray image(text.size() + 8, Qt::Uninitialized);
    PutU32(image.data(), uint32_t(text.size()));
    memcpy(image.data() + 4, text.constData(), size_t(text.size()));
    PutU32(image.data() + 4 + text.size(),
           Crc32(reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size())));
    return image;
}

bool ConfigImageCrcOk(const QByteArray &image)
{
    if (!ImageWhole(image))
        return false;
    const QByteArray text = ConfigImageText(image);
    return Crc32(reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size()))
           == GetU32(image.constData() + image.size() - 4);
}

QByteArray ConfigImageText(const QByteArray &image)
{
    if (!ImageWhole(image))
        return {};
    return image.mid(4, image.size() - 8);
}

QByteArray MergeConfiguration(const QByteArray &storedText, const QByteArray &documentJson,
                              TDeviceType type)
{
    const QString name = RootKeyOf(type);
    std::optional<TJsonValue> stored;
    if (!storedText.isEmpty())
        stored = Parse(storedText);
    std::optional<TJsonValue> document;
    if (!documentJson.isEmpty())
        document = Parse(documentJson);

    const TJsonValue *member = (document && !name.isEmpty()) ? document->find(name) : nullptr;
    // Falls back to the document text when the stored text is empty, unparsable or not an object,
    // or when the type has no root key or the document lacks that member.
    if (!stored || !stored->isObject() || !member)
        return documentJson;

    TJsonValue merged = *stored;
    // The member is removed before it is added, so an earlier member of that name is replaced
    // rather than duplicated.
    merged.remove(name);
    merged.add(name, *member);
    return PrintCompact(merged);
}

} // namespace vrs
