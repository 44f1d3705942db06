// Writes the sample firmware image that the demo device is flashed with:
// one block of made-up program bytes and its execution point, in the ".vff"
// layout the programmer reads, so a firmware update can be tried without
// hardware or a vendor image.  Run at build time; the image is never stored
// in the repository.
#include "link/crc.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace {

struct Block {
    uint32_t address;
    QByteArray data;
};

void Put16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void Put32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
}

void Set32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// Made-up bytes, varied enough that a verification compares something real.
QByteArray ProgramBytes(int size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 16);
    }
    return bytes;
}

QByteArray BuildImage(const std::vector<Block> &blocks, uint32_t entryPoint)
{
    QByteArray b(4, '\0');           // not read by the programmer
    Put32(b, 0x3520CEFA);            // signature
    Put16(b, 2);                     // format version
    Put32(b, 0);                     // blocks table offset, set below
    Put32(b, 0);                     // executions table offset, set below
    std::vector<uint32_t> offsets;
    for (const Block &block : blocks) {
        offsets.push_back(uint32_t(b.size()));
        b.append(block.data);
    }
    Set32(b, 10, uint32_t(b.size()));
    Put32(b, uint32_t(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QByteArray &data = blocks[i].data;
        b.append('\0');
        Put32(b, offsets[i]);
        Put32(b, blocks[i].address);
        Put32(b, uint32_t(data.size()));
        Put32(b, vrs::Crc32(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())));
    }
    Set32(b, 14, uint32_t(b.size()));
    Put32(b, 1);
    Put32(b, entryPoint);
    uint16_t crc = 0;
    for (char c : b)
        crc = vrs::Crc16KermitUpdate(crc, uint8_t(c));
    Put16(b, crc);
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vrs5-demo-firmware OUT.vff\n");
        return 1;
    }
    constexpr uint32_t kFlashStart = 0x08004000;
    const std::vector<Block> blocks = {{kFlashStart, ProgramBytes(24 * 1024, 1)}};
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(BuildImage(blocks, kFlashStart)) < 0
        || !file.commit()) {
        std::fprintf(stderr, "vrs5-demo-firmware: %s: %s\n", qPrintable(args[1]),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
