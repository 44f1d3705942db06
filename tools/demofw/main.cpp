// Writes the sample firmware image that the demo device is flashed with:
// one block of made-up program bytes and its execution point, in the ".vff"
// layout the programmer reads, so a firmware update can be tried without
// hardware or a vendor image.  Run at build time; the image is never stored
// in the repository.
#include "programmer/firmware_image_layout.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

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
    vrs::TFirmwareImageLayout image;
    const QByteArray program = ProgramBytes(24 * 1024, 1);
    image.blocks.push_back({kFlashStart, program, vrs::TFirmwareImageLayout::BlockChecksum(program)});
    image.executions.push_back(kFlashStart);
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(image.Build()) < 0
        || !file.commit()) {
        std::fprintf(stderr, "vrs5-demo-firmware: %s: %s\n", qPrintable(args[1]),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
