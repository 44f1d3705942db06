/*
 * Checks the firmware-image parser against files built by FirmwareBuilder, some of them patched by
 * hand after building. Each refused file is paired with the exact error text ParseFirmwareImage
 * must return. Each accepted file is paired with the block count, the execution-address count and
 * the execution point the parser must report. Patched bodies get a fresh CRC trailer through
 * WithCrc, so the check under test fails rather than the CRC check. The edits lay out the body as
 * follows: the blocks table pointer at offset 10, the executions table pointer at 14, each table
 * starting with a 4-byte count, and block records 17 bytes apart.
 */
#include "firmware_builder.h"
#include "programmer/firmware_image.h"

#include <QtTest>
#include <functional>

using namespace vrs;

namespace {

// Prefix the parser puts before errors about a damaged or foreign file. Some refusals below carry
// it and some do not, and the comparison is exact.
const QString kCorrupt = QStringLiteral("Файл поврежден или не является файлом прошивки: ");

FirmwareBuilder OneBlock()
{
    FirmwareBuilder b;
    b.blocks.push_back({0x08004000, QByteArray(100, '\x5A'), 0x12345678});
    return b;
}

// Reads a little-endian 32-bit word at offset at, taking byte at+3 first so it ends up in the top
// bits: bytes 78 56 34 12 give 0x12345678. Callers must pass an offset with four bytes after it.
uint32_t Get32(const QByteArray &b, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// A body edited by a test and then given a correct CRC trailer.
using Edit = std::function<void(QByteArray &)>;

} // namespace

class TstFirmwareImage : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void acceptedLayouts_data();
    void acceptedLayouts();
    void blockDataComesFromTheFile();
};

void TstFirmwareImage::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // File size S in the rows below is the body plus the two-byte CRC trailer, hence the b.size()
    // + 2 in the edits.
    const QByteArray good = OneBlock().Build();
    QByteArray badCrc = good;
    // Flips the lowest bit of the last trailer byte, so only the CRC is wrong.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
    // Files too short to hold a trailer are reported as a CRC error, not as a size error.
    QTest::addRow("empty") << QByteArray() << kCorrupt + "file CRC error.";
    QTest::addRow("two bytes") << QByteArray(2, '\0') << kCorrupt + "file CRC error.";
    QTest::addRow("crc differs") << badCrc << kCorrupt + "file CRC error.";
    // A correct CRC over 16 zero bytes gets past the CRC check, so the 18-byte file is refused by
    // the size check that comes after it.
    QTest::addRow("18 bytes") << FirmwareBuilder::WithCrc(QByteArray(16, '\0')) << kCorrupt + "invalid size (18)";

    // Edits the body of a built file and re-seals it with a correct CRC, so the parser reaches the
    // edited field.
    auto edited = [&](const FirmwareBuilder &b, const Edit &edit) {
        QByteArray body = b.Body();
        edit(body);
        return FirmwareBuilder::WithCrc(body);
    };
    auto withSignature = OneBlock();
    withSignature.signature = QByteArray::fromHex("00010203");
    // The expected text lists the signature bytes in hex, each followed by a space.
    QTest::addRow("signature") << withSignature.Build() << kCorrupt + "invalid signature (00 01 02 03 )";

    auto v3 = OneBlock();
    v3.version = 3;
    QTest::addRow("version 3") << v3.Build()
        << QStringLiteral("Файл более новой версии. Для его использования необходимо обновить программатор.");
    auto v1 = OneBlock();
    v1.version = 1;
    QTest::addRow("version 1") << v1.Build()
        << QStringLiteral("Версия формата файла 1. Для работы с ним необходимо использовать конфигуратор ВРС.");

    // A table pointer equal to S is refused although nothing is read there. This message has no
    // kCorrupt prefix.
    QTest::addRow("blocks pointer at S") << edited(OneBlock(), [](QByteArray &b) {
        FirmwareBuilder::Set32(b, 10, uint32_t(b.size() + 2));
    }) << "Blocks table pointer out of size";
    // A pointer of S-2 passes the pointer check but leaves only the trailer, too short for the
    // 4-byte count, so the reader runs off the end.
    QTest::addRow("blocks count past the end") << edited(OneBlock(), [](QByteArray &b) {
        FirmwareBuilder::Set32(b, 10, uint32_t(b.size()));  // two CRC bytes left to read from
    }) << kCorrupt + "unexpected end of file";
    QTest::addRow("blocks table too long") << edited(OneBlock(), [](QByteArray &b) {
        // Writes a count of 1000 into the table's first word; 1000 records of 17 bytes cannot fit
        // in the file.
        FirmwareBuilder::Set32(b, int(Get32(b, 10)), 1000);
    }) << "Blocks table out of size";
    QTest::addRow("huge block count does not overflow") << edited(OneBlock(), [](QByteArray &b) {
        // 0xFFFFFFFF records times 17 bytes exceeds 32 bits; the row expects a refusal, not
        // acceptance through a wrapped size.
        FirmwareBuilder::Set32(b, int(Get32(b, 10)), 0xFFFFFFFF);
    }) << "Blocks table out of size";
    QTest::addRow("block ends at S") << edited(OneBlock(), [](QByteArray &b) {
        // rec is the first block record, just past the 4-byte count. The word at rec+9 is set so
        // that it plus the word at rec+1 equals S, which is refused; the accepted row further down
        // stops one byte earlier.
        const int rec = int(Get32(b, 10)) + 4;
        const uint32_t size = uint32_t(b.size() + 2);
        FirmwareBuilder::Set32(b, rec + 9, size - Get32(b, rec + 1));
    }) << "Block 0 out of size";
    QTest::addRow("second block wraps 32 bits") << [&] {
        FirmwareBuilder b = OneBlock();
        b.blocks.push_back({0, QByteArray(4, 'x'), 0});
        return edited(b, [](QByteArray &body) {
            // The second record is 17 bytes after the first. 0xFFFFFFF0 + 0x20 is 0x1_00000010,
            // which wraps to 0x10 in 32 bits; block 1 must still be refused.
            const int rec = int(Get32(body, 10)) + 4 + 17;
            FirmwareBuilder::Set32(body, rec + 1, 0xFFFFFFF0);
            FirmwareBuilder::Set32(body, rec + 9, 0x20);
        });
    }() << "Block 1 out of size";
    // Block 1 starts at 0xFFFFFF00 with 0x300 (768) bytes and so ends 0x200 past 2^32. The message
    // gives the address in hex and the length in decimal. Block 0 is valid, so the error names
    // index 1.
    FirmwareBuilder pastTop;
    pastTop.blocks = {{0x1000, QByteArray(16, 'a'), 0}, {0xFFFFFF00, QByteArray(0x300, 'b'), 0}};
    QTest::addRow("block past the top of the address space") << pastTop.Build()
        << QStringLiteral("Блок 1 выходит за пределы адресного пространства устройства (адрес FFFFFF00, длина 768)");
    // Same pointer rule as the blocks table, applied to the pointer at offset 14.
    QTest::addRow("executions pointer at S") << edited(OneBlock(), [](QByteArray &b) {
        FirmwareBuilder::Set32(b, 14, uint32_t(b.size() + 2));
    }) << "Executions table pointer out of size";
    // A count of 5 execution addresses does not fit in what is left of the body.
    QTest::addRow("executions table too long") << edited(OneBlock(), [](QByteArray &b) {
        FirmwareBuilder::Set32(b, int(Get32(b, 14)), 5);
    }) << "Executions table out of size";
    // Two addresses fit in the file yet are refused, as the message says it is unknown which one
    // to write.
    auto twoEntries = OneBlock();
    twoEntries.executions = {1, 2};
    QTest::addRow("two execution addresses") << twoEntries.Build()
        << QStringLiteral("В файле больше одной точки входа в программу - неизвестно, какую из них записывать.");
}

// Each row must be refused and must leave exactly its expected message in error.
void TstFirmwareImage::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TFirmwareImage image;
    QString error;
    QVERIFY(!ParseFirmwareImage(file, &image, &error));
    QCOMPARE(error, message);
}

void TstFirmwareImage::acceptedLayouts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("executions");
    QTest::addColumn<uint>("executionPoint");

    // Without an execution address, the execution point is the first block's address.
    QTest::addRow("one block, no entry") << OneBlock().Build() << 1 << 0 << 0x08004000u;
    auto withEntry = OneBlock();
    withEntry.executions = {0x08000000};
    // An execution address takes precedence over the block address.
    QTest::addRow("entry wins over block address") << withEntry.Build() << 1 << 1 << 0x08000000u;
    FirmwareBuilder three;
    for (uint32_t i = 0; i < 3; ++i)
        three.blocks.push_back({0x1000 * (i + 1), QByteArray(300, char('a' + i)), i});
    // Three blocks at 0x1000, 0x2000 and 0x3000; the execution point is the first, 0x1000.
    QTest::addRow("three blocks") << three.Build() << 3 << 0 << 0x1000u;
    FirmwareBuilder none;
    // An image with no blocks parses and reports an execution point of 0.
    QTest::addRow("no blocks") << none.Build() << 0 << 0 << 0u;
    auto v0 = OneBlock();
    v0.version = 0;
    // Version 0 is accepted, unlike versions 1 and 3 in the refusals.
    QTest::addRow("version 0") << v0.Build() << 1 << 0 << 0x08004000u;

    FirmwareBuilder atTop;
    atTop.blocks = {{0xFFFFFF00, QByteArray(0x100, 'c'), 0}};
    // 0xFFFFFF00 + 0x100 ends exactly at 2^32, the top of the address space, and is accepted.
    QTest::addRow("block ending at the top of the address space") << atTop.Build() << 1 << 0 << 0xFFFFFF00u;

    QByteArray body = OneBlock().Body();
    const int rec = int(Get32(body, 10)) + 4;
    // Boundary partner of the refused 'block ends at S' row: the length plus the word at rec+1
    // makes S-1.
    FirmwareBuilder::Set32(body, rec + 9, uint32_t(body.size() + 2 - 1) - Get32(body, rec + 1));
    QTest::addRow("block ends at S-1") << FirmwareBuilder::WithCrc(body) << 1 << 0 << 0x08004000u;
}

void TstFirmwareImage::acceptedLayouts()
{
    QFETCH(QByteArray, file);
    QFETCH(int, blocks);
    QFETCH(int, executions);
    QFETCH(uint, executionPoint);
    TFirmwareImage image;
    QString error;
    // Prints the parser's error if an accepted layout is refused.
    QVERIFY2(ParseFirmwareImage(file, &image, &error), qPrintable(error));
    QCOMPARE(int(image.blocks.size()), blocks);
    QCOMPARE(int(image.executions.size()), executions);
    QCOMPARE(image.ExecutionPoint(), executionPoint);
}

void TstFirmwareImage::blockDataComesFromTheFile()
{
    FirmwareBuilder b;
    // Block data given as C strings; BlockData must return exactly those bytes, with no
    // terminator.
    b.blocks.push_back({0x100, "first", 1});
    b.blocks.push_back({0x200, "second block", 2});
    TFirmwareImage image;
    // A null error pointer is passed, so the parser must manage without a place to write a
    // message.
    QVERIFY(ParseFirmwareImage(b.Build(), &image, nullptr));
    QCOMPARE(image.BlockData(0), QByteArray("first"));
    QCOMPARE(image.BlockData(1), QByteArray("second block"));
    QCOMPARE(image.blocks[1].address, 0x200u);
    QCOMPARE(image.blocks[1].checksum, 2u);
}

QTEST_APPLESS_MAIN(TstFirmwareImage)
#include "tst_firmware_image.moc"
