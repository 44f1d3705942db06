/*
 * Tests TFrameReceiver, which gathers incoming byte chunks into a buffer, finds frames in them and
 * hands each frame to a handler. As RawFrame builds it, a frame is the four-byte marker, a
 * four-byte Length, Length bytes of command and data, and one CRC byte over everything before it.
 * Frames with a bad CRC, a zero Length or a Length above kMaxFrameLength are passed over. Fixture
 * records each dispatched frame as "chunk:hex", where chunk counts Feed calls, and ReadPos and
 * FillLevel show how far the buffer is scanned and filled.
 */
#include "../support/frame_bytes.h"
#include "link/crc.h"
#include "link/frame.h"
#include "link/log_sink.h"

#include <QtTest>

#include <memory>
#include <vector>

using namespace vrs;

namespace {

// A frame with any Length field and the payload as given; the CRC is right
// unless spoiled.
QByteArray RawFrame(uint32_t length, const QByteArray &payload, bool goodCrc = true)
{
    // Length need not match the payload, which lets tests build headers that promise more bytes
    // than follow.
    QByteArray out("\x5A\xA5\x55\xAA", 4);
    uint8_t len[4];
    WriteU32(len, length);
    out.append(reinterpret_cast<const char *>(len), 4);
    out.append(payload);
    // The CRC covers marker, Length and payload, and flipping its lowest bit is enough to spoil
    // it.
    uint8_t crc = Crc8(reinterpret_cast<const uint8_t *>(out.constData()), size_t(out.size()));
    if (!goodCrc)
        crc ^= 0x01;
    out.append(char(crc));
    return out;
}

QByteArray Junk(int count, char fill = '\x11')
{
    return QByteArray(count, fill);
}

// The data of a frame of total size n with command 5.
QByteArray FrameOfSize(int n, char fill = '\x33')
{
    // Frame adds ten bytes around its data (marker, Length, command and CRC), so n - 10 data bytes
    // give a frame of exactly n bytes.
    return Frame(5, QByteArray(n - 10, fill));
}

struct LogRecorder : LogSink {
    QStringList lines;
    void WriteLog(const QString &text) override { lines << text; }
};

// A receiver that records every dispatched frame with the number of the
// chunk during which it came.
struct Fixture {
    TFrameReceiver receiver;
    LogRecorder log;
    QStringList frames;
    // Frames dispatched during a Feed get the count from before that Feed increments it.
    int chunk = 0;

    Fixture()
    {
        receiver.SetHandler([this](const uint8_t *frame, size_t size) {
            frames << QStringLiteral("%1:%2").arg(chunk).arg(
                QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(frame), int(size)).toHex()));
        });
        receiver.SetLogSink(&log);
    }
    void Feed(const QByteArray &bytes)
    {
        receiver.Receive(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        ++chunk;
    }
};

QString Seen(int chunk, const QByteArray &frame)
{
    return QStringLiteral("%1:%2").arg(chunk).arg(QString::fromLatin1(frame.toHex()));
}

} // namespace

class TstFrameReceiver : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void chunkingDoesNotMatter_data();
    void chunkingDoesNotMatter();
    void eachChunkLoggedWhole();
    void emptyChunkChangesNothing();
    void noHandlerTakesNothing();
    void noiseNeverStopsReception_data();
    void noiseNeverStopsReception();
    void compactionKeepsPendingFrame();
    void clearedBufferFormsNoFrame();
    void chunkDuringDispatchIsKeptInOrder();
    void handlerReplacedOrClearedDuringDispatch();
    void receiverDestroyedByHandler();
};

void TstFrameReceiver::dispatch_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("readPos");

    // ready is 10 bytes, read is 18 and bad is 10; the readPos column follows from these sizes.
    const QByteArray ready = Frame(0);
    const QByteArray read = Frame(9, QByteArray("\x00\x00\x00\x00\x00\x04\x00\x00", 8));
    const QByteArray bad = RawFrame(1, QByteArray(1, '\x03'), false);

    QTest::addRow("one frame") << QList<QByteArray>{ready} << QStringList{Seen(0, ready)} << 10;
    // 7 junk bytes plus the 10-byte frame give ReadPos 17.
    QTest::addRow("junk before a frame") << QList<QByteArray>{Junk(7) + ready}
                                         << QStringList{Seen(0, ready)} << 17;
    // A marker one byte short is passed over, so ReadPos is 3 + 10 = 13.
    QTest::addRow("junk with a false start") << QList<QByteArray>{QByteArray("\x5A\xA5\x55", 3) + ready}
                                             << QStringList{Seen(0, ready)} << 13;
    // Split after 11 of its 18 bytes, the frame is dispatched during the second chunk, hence
    // Seen(1, ...).
    QTest::addRow("split frame") << QList<QByteArray>{read.left(11), read.mid(11)}
                                 << QStringList{Seen(1, read)} << 18;
    // 20 junk bytes plus the 18-byte frame cut after 5 header bytes give 38.
    QTest::addRow("split inside the header") << QList<QByteArray>{Junk(20) + read.left(5), read.mid(5)}
                                             << QStringList{Seen(1, read)} << 38;
    QTest::addRow("two frames in one chunk") << QList<QByteArray>{read + ready}
                                             << QStringList{Seen(0, read), Seen(0, ready)} << 28;
    // The 10-byte bad frame is skipped, and the ready frame ends at 20.
    QTest::addRow("bad CRC then a good frame") << QList<QByteArray>{bad + ready}
                                               << QStringList{Seen(0, ready)} << 20;
    // A bad frame alone leaves ReadPos at 0.
    QTest::addRow("bad CRC alone") << QList<QByteArray>{bad} << QStringList{} << 0;
    // The oversize header with 4 bytes is 13 bytes, plus 10 for the ready frame: 23.
    QTest::addRow("Length above the limit then a frame")
        << QList<QByteArray>{RawFrame(kMaxFrameLength + 1, Junk(4)) + ready} << QStringList{Seen(0, ready)}
        << 23;
    // The empty frame takes nine bytes, plus 10 for the ready frame: 19.
    QTest::addRow("Length 0 with a right CRC is skipped")
        << QList<QByteArray>{RawFrame(0, QByteArray()) + ready} << QStringList{Seen(0, ready)} << 19;
    // A frame of 16384 bytes still fits and is dispatched whole.
    QTest::addRow("largest frame that fits") << QList<QByteArray>{FrameOfSize(16384)}
                                             << QStringList{Seen(0, FrameOfSize(16384))} << 16384;
    // A 16385-byte frame arrives in two chunks after an 8000-byte frame. It is never dispatched,
    // and ReadPos ends at 0.
    QTest::addRow("frame too large for the buffer")
        << QList<QByteArray>{FrameOfSize(8000), FrameOfSize(16385).left(8385), FrameOfSize(16385).mid(8385)}
        << QStringList{Seen(0, FrameOfSize(8000))} << 0;
    // A header still waiting for its bytes does not hold back a frame that
    // lies inside its announced length.
    QTest::addRow("incomplete header does not block a later frame")
        << QList<QByteArray>{RawFrame(100, Junk(3)).left(11) + ready} << QStringList{Seen(0, ready)} << 21;
    // Three junk bytes after the header break the frame, so nothing is dispatched and ReadPos
    // stays 0.
    QTest::addRow("junk inside a frame spoils it")
        << QList<QByteArray>{read.left(10), Junk(3), read.mid(10)} << QStringList{} << 0;
}

void TstFrameReceiver::dispatch()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    QFETCH(int, readPos);

    Fixture f;
    for (const QByteArray &chunk : chunks)
        f.Feed(chunk);
    QCOMPARE(f.frames, expected);
    QCOMPARE(f.receiver.ReadPos(), readPos);
}

void TstFrameReceiver::chunkingDoesNotMatter_data()
{
    QTest::addColumn<int>("chunkSize");
    // The sizes cover single bytes, sizes around the 10-byte frame, and one chunk larger than the
    // whole stream.
    for (int size : {1, 2, 3, 7, 9, 10, 64, 1000, 100000})
        QTest::addRow("%d", size) << size;
}

void TstFrameReceiver::chunkingDoesNotMatter()
{
    QFETCH(int, chunkSize);
    // Only these five frames are expected. The rest of the stream is junk, a bad CRC, an empty
    // frame or headers whose length is never met.
    const QList<QByteArray> frames{Frame(0), Frame(9, Junk(8, '\x5A')), Frame(1, Junk(300, '\x00')),
                                   Frame(6, QByteArray("AB\0C", 4)), Frame(0)};
    QByteArray stream;
    stream += Junk(5, '\x5A');
    stream += frames[0];
    // Headers announcing more than follows: the frames inside still count.
    stream += RawFrame(600, Junk(3)).left(11);
    stream += RawFrame(40, Junk(3)).left(9);
    stream += RawFrame(3, Junk(2), false);
    stream += frames[1];
    // A marker followed by only two length bytes.
    stream += QByteArray("\x5A\xA5\x55\xAA\xFF\xFF", 6);
    stream += frames[2];
    stream += RawFrame(0, QByteArray());
    stream += frames[3];
    stream += frames[4];

    Fixture f;
    // Receive is called directly rather than through Feed, so the chunk counter stays 0 and every
    // frame is expected as Seen(0, ...).
    for (int i = 0; i < stream.size(); i += chunkSize)
        f.receiver.Receive(reinterpret_cast<const uint8_t *>(stream.constData()) + i,
                           size_t(std::min(chunkSize, int(stream.size()) - i)));
    QStringList expected;
    for (const QByteArray &frame : frames)
        expected << Seen(0, frame);
    QCOMPARE(f.frames, expected);
    // After the last frame no buffered byte is left unscanned.
    QCOMPARE(f.receiver.ReadPos(), f.receiver.FillLevel());
}

void TstFrameReceiver::eachChunkLoggedWhole()
{
    Fixture f;
    f.Feed(QByteArray("\x5A\xA5\x55\xAA\x01", 5));
    f.Feed(QByteArray("\x00\x00\x00\x00\xB6", 5));
    // Each chunk is logged as one line even when it holds only part of a frame, with each byte as
    // two hex digits and a space.
    QCOMPARE(f.log.lines,
             (QStringList{QStringLiteral("Dev: 5A A5 55 AA 01 "), QStringLiteral("Dev: 00 00 00 00 B6 ")}));
    QCOMPARE(f.frames.size(), 1);

    // With no sink, frames are still dispatched but nothing more is logged.
    f.receiver.SetLogSink(nullptr);
    f.Feed(Frame(0));
    QCOMPARE(f.log.lines.size(), 2);
    QCOMPARE(f.frames.size(), 2);
}

void TstFrameReceiver::emptyChunkChangesNothing()
{
    Fixture f;
    // With 3 junk bytes, the 10-byte frame and 4 junk bytes, the trailing junk is buffered
    // (FillLevel 17) while ReadPos stays at 13.
    f.Feed(Junk(3) + Frame(0) + Junk(4));
    f.log.lines.clear();
    const uint8_t byte = 0x5A;
    // A zero-length chunk logs no line and moves neither position.
    f.receiver.Receive(&byte, 0);
    QCOMPARE(f.log.lines, QStringList());
    QCOMPARE(f.receiver.ReadPos(), 13);
    QCOMPARE(f.receiver.FillLevel(), 17);
    QCOMPARE(f.frames.size(), 1);
}

void TstFrameReceiver::noHandlerTakesNothing()
{
    Fixture f;
    f.receiver.SetHandler(nullptr);
    // Without a handler the receiver declines chunks, and a fed frame is neither buffered nor
    // logged.
    QVERIFY(!f.receiver.WillAccept(10));
    f.Feed(Frame(0));
    QCOMPARE(f.receiver.FillLevel(), 0);
    QCOMPARE(f.log.lines, QStringList());
}

void TstFrameReceiver::noiseNeverStopsReception_data()
{
    QTest::addColumn<QByteArray>("noise");
    QTest::addColumn<int>("chunk");
    // The rows fill the buffer exactly, overflow it in small pieces or in one chunk, fill it with
    // headers whose frames never complete, or announce a 16380-byte frame followed by junk.
    QTest::addRow("a buffer of noise") << Junk(int(kReceiveBufferSize)) << int(kReceiveBufferSize);
    QTest::addRow("three buffers in small chunks") << Junk(3 * int(kReceiveBufferSize)) << 100;
    QTest::addRow("three buffers at once") << Junk(3 * int(kReceiveBufferSize)) << 3 * int(kReceiveBufferSize);
    // Markers with lengths that promise frames that never come whole.
    QByteArray headers;
    while (headers.size() < 2 * int(kReceiveBufferSize))
        headers += RawFrame(4000, Junk(30), false);
    QTest::addRow("false headers") << headers << 1000;
    QTest::addRow("a header larger than the buffer") << RawFrame(16380, Junk(100)) + Junk(20000) << 512;
}

void TstFrameReceiver::noiseNeverStopsReception()
{
    QFETCH(QByteArray, noise);
    QFETCH(int, chunk);
    Fixture f;
    for (int at = 0; at < noise.size(); at += chunk)
        f.Feed(noise.mid(at, chunk));
    // Noise may never grow the buffer past kReceiveBufferSize.
    QVERIFY(f.receiver.FillLevel() <= int(kReceiveBufferSize));
    f.log.lines.clear();

    const int before = f.chunk;
    f.Feed(Frame(0));
    // The ready frame is dispatched during the chunk that carries it, and that chunk alone is
    // logged.
    QCOMPARE(f.frames, QStringList{Seen(before, Frame(0))});
    QCOMPARE(f.log.lines, QStringList{QStringLiteral("Dev: 5A A5 55 AA 01 00 00 00 00 B6 ")});
    // A large frame right after the noise arrives whole as well.
    f.Feed(FrameOfSize(16000));
    QCOMPARE(f.frames.size(), 2);
    QCOMPARE(f.frames.last(), Seen(before + 1, FrameOfSize(16000)));
}

void TstFrameReceiver::compactionKeepsPendingFrame()
{
    // The frame's first half waits behind dispatched bytes when the next
    // chunk no longer fits: the bytes move to the front and the frame is
    // still found whole.
    Fixture f;
    // 16000 bytes plus 200 of a 500-byte frame leave 16200 bytes buffered and ReadPos at 16000.
    const QByteArray first = FrameOfSize(16000);
    const QByteArray pending = FrameOfSize(500, '\x44');
    f.Feed(first + pending.left(200));
    QCOMPARE(f.receiver.ReadPos(), 16000);
    // The other 300 bytes and 3 junk bytes follow. The 500 pending bytes move to the front, so
    // ReadPos becomes 500 and FillLevel 503.
    f.Feed(pending.mid(200) + Junk(3));
    QCOMPARE(f.frames, (QStringList{Seen(0, first), Seen(1, pending)}));
    QCOMPARE(f.receiver.ReadPos(), 500);
    QCOMPARE(f.receiver.FillLevel(), 503);

    // A frame that straddles a chunk too large for the room left is still
    // found: the chunk goes in piece by piece.
    const QByteArray straddling = FrameOfSize(1000, '\x55');
    // 15500 + 1000 + 10 = 16510 bytes arrive in one chunk, more than the room left after the 503
    // already buffered.
    f.Feed(Junk(15500) + straddling + Junk(10));
    QCOMPARE(f.frames.last(), Seen(2, straddling));
}

void TstFrameReceiver::clearedBufferFormsNoFrame()
{
    Fixture f;
    const QByteArray frame = Frame(9, Junk(8));
    // 12 of 18 bytes arrive, then ClearBuffer. FillLevel still reports 12, yet those bytes never
    // join the rest of the frame.
    f.Feed(frame.left(12));
    f.receiver.ClearBuffer();
    QCOMPARE(f.receiver.FillLevel(), 12);
    f.Feed(frame.mid(12));
    QCOMPARE(f.frames, QStringList());
    f.Feed(Frame(0));
    // The next good frame comes through during the third Feed, chunk 2.
    QCOMPARE(f.frames, QStringList{Seen(2, Frame(0))});
}

void TstFrameReceiver::chunkDuringDispatchIsKeptInOrder()
{
    // A chunk delivered from inside the handler (a nested event loop) must
    // neither move the frame being handled nor be squeezed out of the buffer.
    TFrameReceiver receiver;
    LogRecorder log;
    receiver.SetLogSink(&log);
    const QByteArray ready = Frame(0);
    const QByteArray big = FrameOfSize(16000);
    const QByteArray nested = FrameOfSize(500, '\x55');
    QList<QByteArray> seen;
    bool injected = false;
    receiver.SetHandler([&](const uint8_t *frame, size_t size) {
        // Only the first big frame injects, so the nested frame is received once.
        if (size == size_t(big.size()) && !injected) {
            injected = true;
            receiver.Receive(reinterpret_cast<const uint8_t *>(nested.constData()), size_t(nested.size()));
            QCOMPARE(log.lines.size(), 3); // logged when it arrived
        }
        seen << QByteArray(reinterpret_cast<const char *>(frame), int(size));
    });
    receiver.Receive(reinterpret_cast<const uint8_t *>(ready.constData()), size_t(ready.size()));
    const QByteArray chunk = big + ready;
    receiver.Receive(reinterpret_cast<const uint8_t *>(chunk.constData()), size_t(chunk.size()));

    // The order is ready, big, the ready frame that followed big in the same outer chunk, and only
    // then the nested frame, though it arrived while big was being handled.
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0], ready);
    QVERIFY(seen[1] == big);
    QCOMPARE(seen[2], ready);
    QVERIFY(seen[3] == nested);
    // Every byte, the nested ones included, has been scanned.
    QCOMPARE(receiver.ReadPos(), receiver.FillLevel());

    // Dispatch is over: a later chunk is handled at once again.
    receiver.Receive(reinterpret_cast<const uint8_t *>(ready.constData()), size_t(ready.size()));
    QCOMPARE(seen.size(), 5);
}

void TstFrameReceiver::handlerReplacedOrClearedDuringDispatch()
{
    TFrameReceiver receiver;
    QStringList calls;
    // Three 10-byte frames in one chunk.
    const QByteArray chunk = Frame(1) + Frame(2) + Frame(3);
    receiver.SetHandler([&](const uint8_t *frame, size_t) {
        calls << QStringLiteral("first %1").arg(FrameCommand(frame));
        // Replacing the handler from inside itself does not cut the running call short, and the
        // new handler takes the next frame.
        receiver.SetHandler([&](const uint8_t *frame, size_t) {
            calls << QStringLiteral("second %1").arg(FrameCommand(frame));
            // Clearing the handler stops dispatch after frame 2.
            receiver.SetHandler(nullptr);
        });
        calls << QStringLiteral("first still running");
    });
    receiver.Receive(reinterpret_cast<const uint8_t *>(chunk.constData()), size_t(chunk.size()));
    QCOMPARE(calls, (QStringList{QStringLiteral("first 1"), QStringLiteral("first still running"),
                                 QStringLiteral("second 2")}));
    // The third frame stays for whoever handles frames next.
    QCOMPARE(receiver.ReadPos(), 20);
    QCOMPARE(receiver.FillLevel(), 30);
}

void TstFrameReceiver::receiverDestroyedByHandler()
{
    auto receiver = std::make_unique<TFrameReceiver>();
    int calls = 0;
    receiver->SetHandler([&](const uint8_t *, size_t) {
        ++calls;
        // Destroying the receiver from its handler stops dispatch, so frame 2 is never handed on.
        receiver.reset();
    });
    const QByteArray chunk = Frame(1) + Frame(2);
    receiver->Receive(reinterpret_cast<const uint8_t *>(chunk.constData()), size_t(chunk.size()));
    QCOMPARE(calls, 1);
    QVERIFY(!receiver);
}

// No application object is created, and these tests use no event loop.
QTEST_APPLESS_MAIN(TstFrameReceiver)
#include "tst_frame_receiver.moc"
