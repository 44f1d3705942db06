// The recovery folder: what a file holds, which files a starting program
// may take, and that files are written whole and in order.
#include "devices/device_types.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"

#include "config/config_file.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace vrs;

namespace {

// Builds a document whose one root key is RootKeyOf(type), holding a body with the given name and
// a fixed id of 7; two calls with the same type and name give equal roots, which later tests
// compare with ==.
TJsonValue Root(TDeviceType type, const QString &name)
{
    TJsonValue body = TJsonValue::object();
    body.add(QStringLiteral("name"), name);
    body.add(QStringLiteral("id"), 7);
    TJsonValue root = TJsonValue::object();
    root.add(RootKeyOf(type), body);
    return root;
}

// The default Changed time has milliseconds (345), so recordRoundTrip's comparison of Changed also
// checks that milliseconds survive encoding and decoding.
TRecoveryRecord Record(TDeviceType type, const QString &fileName, const QString &name,
                       const QDateTime &changed = QDateTime(QDate(2024, 5, 17), QTime(14, 3, 12, 345)))
{
    TRecoveryRecord record;
    record.Type = type;
    record.FileName = fileName;
    record.Changed = changed;
    record.Root = Root(type, name);
    return record;
}

// True only when the file opens and every byte is written; used to plant damaged, partial or lock
// files beside those the store writes itself.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines QLockFile writes for this process: pid, program, host, host id,
// boot id.
QList<QByteArray> OwnLockLines(const QString &folder)
{
    // Takes a real lock of this process in the same folder and reads it while it is held. It
    // returns an empty list when the lock cannot be taken, which leftoverOwnership catches with
    // its size check.
    QLockFile lock(folder + QStringLiteral("/probe.lock"));
    if (!lock.tryLock(0))
        return {};
    // Split on '\n' yields one element per line plus an empty one after the final newline, hence
    // the six that leftoverOwnership expects.
    const QList<QByteArray> lines = ReadBytes(folder + QStringLiteral("/probe.lock")).split('\n');
    lock.unlock();
    return lines;
}

// Starts the program "true" and waits for it to finish, so the returned pid belonged to a process
// that has ended; 0 means it never started, and the caller rejects that.
qint64 EndedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

using Mutation = std::function<QByteArray(QByteArray)>;
// Lets QFETCH carry a damage function as a column of test data.
Q_DECLARE_METATYPE(Mutation)

class TestRecoveryStore : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot supplies the rows for the slot of the same name, and QtTest runs that slot
    // once per row.
    void recordRoundTrip_data();
    void recordRoundTrip();
    void damagedFileIsListedAndKept_data();
    void damagedFileIsListedAndKept();
    void leftoverOwnership_data();
    void leftoverOwnership();
    void claimIsExclusive();
    void leftoversOldestFirst();
    void unfinishedWritesGoWithTheirRun_data();
    void unfinishedWritesGoWithTheirRun();
    void writeReplacesWhole();
    void writerKeepsOrder();
};

// The names cover a non-ASCII path with a space and a percent sign, an empty name, and a name
// holding a newline and ": ". The header is made of "Key: value" lines, as headerLine below shows,
// so that last name must still decode to itself.
void TestRecoveryStore::recordRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fileName");
    QTest::addRow("PLM with a Cyrillic file name") << int(dtPLM) << "/home/инженер/Объект 5/пл м%.vr5";
    QTest::addRow("NTRV without a file") << int(dtNTRV) << "";
    QTest::addRow("ZMT with a line break in its name") << int(dtZMT) << "/tmp/a\nb: c.vr5";
}

// Encodes and decodes in memory with no disk involved; on failure, problem carries the decoder's
// reason into the test message.
void TestRecoveryStore::recordRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, fileName);
    const TRecoveryRecord written = Record(TDeviceType(type), fileName, QStringLiteral("Перекрёсток №5"));
    TRecoveryRecord read;
    QString problem;
    QVERIFY2(DecodeRecoveryFile(EncodeRecoveryFile(written), &read, &problem), qPrintable(problem));
    QCOMPARE(int(read.Type), type);
    QCOMPARE(read.FileName, fileName);
    QCOMPARE(read.Changed, written.Changed);
    QVERIFY(read.Root == written.Root);
}

void TestRecoveryStore::damagedFileIsListedAndKept_data()
{
    // A row is a damage applied to a sound ZMT file, a substring the decoder's message must
    // contain, and whether the file name can still be read from the header.
    QTest::addColumn<Mutation>("damage");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("nameKnown");   // the header still tells the document's file
    // Finds the header line "\nKey: " and rewrites it. left(at + 1) keeps everything through the
    // newline before the key, end is the newline ending that line, and mid(end + 1) resumes after
    // it. For example, "\nType: X\n" with ("Type", "vrs") becomes "\nType: vrs\n"; with a null
    // value the line is dropped.
    const auto headerLine = [](const QByteArray &key, const QByteArray &value) {
        return [key, value](QByteArray bytes) {
            const qsizetype at = bytes.indexOf('\n' + key + ": ");
            const qsizetype end = bytes.indexOf('\n', at + 1);
            return bytes.left(at + 1) + (value.isNull() ? QByteArray() : key + ": " + value + '\n')
                   + bytes.mid(end + 1);
        };
    };
    // With nothing left of the header in the empty and foreign files, no file name is known; the
    // other damages leave the header readable.
    QTest::addRow("empty") << Mutation([](QByteArray) { return QByteArray(); })
                           << "это не файл восстановления" << false;
    QTest::addRow("another kind of file") << Mutation([](QByteArray) { return QByteArray("<?xml?><Root/>"); })
                                          << "это не файл восстановления" << false;
    // Dropping the last 10 bytes shortens the body below what the header announces.
    QTest::addRow("cut short") << Mutation([](QByteArray b) { return b.left(b.size() - 10); })
                               << "файл обрезан" << true;
    // Flips one bit in the byte 20 from the end, so the length stays right and only the checksum
    // can tell.
    QTest::addRow("a byte changed") << Mutation([](QByteArray b) {
        b[b.size() - 20] = char(b.at(b.size() - 20) ^ 0x04);
        return b;
    }) << "контрольная сумма не сходится" << true;
    QTest::addRow("unknown type") << Mutation(headerLine("Type", "vrs")) << "заголовок файла повреждён" << true;
    QTest::addRow("no checksum") << Mutation(headerLine("SHA-256", QByteArray()))
                                 << "заголовок файла повреждён" << true;
    // A ZMT body encoded under the PLM type gets a checksum that matches, so only the check that
    // the content fits its type can reject it.
    QTest::addRow("content of another type") << Mutation([](QByteArray) {
        TRecoveryRecord record = Record(dtZMT, QStringLiteral("/x/doc.vr5"), QStringLiteral("Z"));
        record.Type = dtPLM;
        return EncodeRecoveryFile(record);
    }) << "не является конфигурацией своего типа" << true;
}

// A damaged copy is shown for what it is, with what its header still
// tells, and stays on disk whatever the answer was not.
void TestRecoveryStore::damagedFileIsListedAndKept()
{
    // The decoder is asked first for its message, and the store's entry must then carry exactly
    // that text.
    QFETCH(Mutation, damage);
    QFETCH(QString, problem);
    QFETCH(bool, nameKnown);
    QTemporaryDir dir;
    // The name follows the "<run>-<n>.recovery" pattern, and no "1_2_3.lock" stands beside it, so
    // no program holds this run and the store lists the file as a leftover.
    const QString path = dir.filePath(QStringLiteral("1_2_3-1.recovery"));
    const QByteArray bytes =
        damage(EncodeRecoveryFile(Record(dtZMT, QStringLiteral("/x/doc.vr5"), QStringLiteral("Z"))));
    QVERIFY(WriteBytes(path, bytes));

    TRecoveryRecord record;
    QString said;
    QVERIFY(!DecodeRecoveryFile(bytes, &record, &said));
    QVERIFY2(said.contains(problem), qPrintable(said));

    TRecoveryStore store(dir.path());
    QString error;
    QVERIFY2(store.Open(&error), qPrintable(error));
    const QList<TRecoveryEntry> entries = store.ClaimLeftovers();
    QCOMPARE(entries.size(), 1);
    QVERIFY(!entries.first().IsSound());
    QCOMPARE(entries.first().Problem, said);
    QCOMPARE(entries.first().Path, path);
    QCOMPARE(entries.first().Record.FileName, nameKnown ? QStringLiteral("/x/doc.vr5") : QString());
    // true is the answered case (see unfinishedWritesGoWithTheirRun), yet the damaged file must
    // come back byte for byte.
    store.ReleaseLeftovers(true);
    QCOMPARE(ReadBytes(path), bytes);
}

void TestRecoveryStore::leftoverOwnership_data()
{
    // The values are matched by the if chain in leftoverOwnership; only a lock held right now, or
    // one naming another host, keeps the run from being claimed.
    QTest::addColumn<QString>("lock");   // how the leftover run's lock stands
    QTest::addColumn<bool>("claimed");
    QTest::addRow("no lock (kept for later)") << "none" << true;
    QTest::addRow("its process has ended") << "ended" << true;
    QTest::addRow("the machine was started again since") << "rebooted" << true;
    QTest::addRow("its process number now runs another program") << "reused" << true;
    QTest::addRow("held by a running program") << "running" << false;
    QTest::addRow("written on another machine") << "elsewhere" << false;
}

// Files of a program that still runs are never taken; those of one that
// has ended, however it ended, are.
void TestRecoveryStore::leftoverOwnership()
{
    QFETCH(QString, lock);
    QFETCH(bool, claimed);
    QTemporaryDir dir;
    // The file and its lock share the run id "100_200_1", which is how the store ties a file to
    // the lock of its run.
    const QString run = QStringLiteral("100_200_1");
    const QString file = dir.filePath(run + QStringLiteral("-1.recovery"));
    const QString lockPath = dir.filePath(run + QStringLiteral(".lock"));
    QVERIFY(TRecoveryStore::Write(file, Record(dtZMT, QString(), QStringLiteral("A")), nullptr));

    // The lock lines start as a live lock of this very process, so each case differs from a
    // running program's lock only in the fields it changes.
    QList<QByteArray> lines = OwnLockLines(dir.path());
    QCOMPARE(lines.size(), 6);   // five lines and the end
    // Declared before the store, so for the "running" case the lock is still held during the final
    // checks and is released only at scope exit.
    QLockFile running(lockPath);
    if (lock == QStringLiteral("ended")) {
        // The pid of the process that has ended, placed in the pid line.
        lines[0] = QByteArray::number(EndedProcessId());
        QVERIFY(lines[0] != "0");
    } else if (lock == QStringLiteral("rebooted")) {
        // Changes the boot-id line so it no longer matches the current boot.
        lines[4] = "00000000-0000-0000-0000-000000000000";
    } else if (lock == QStringLiteral("reused")) {
        // The pid is still this live process, but the program line names something else.
        lines[1] = "some-other-program";
    } else if (lock == QStringLiteral("elsewhere")) {
        // Both host lines (name and id) are replaced, so the store cannot judge the pid and must
        // leave the run alone whatever process has that number here.
        lines[0] = "1";
        lines[2] = "elsewhere";
        lines[3] = "0123456789abcdef0123456789abcdef";
    } else if (lock == QStringLiteral("running")) {
        // With stale time 0, this QLockFile never treats the lock as stale; tryLock writes the
        // live lock file itself.
        running.setStaleLockTime(0);
        QVERIFY(running.tryLock(0));
    }
    // For "none" no lock file exists at all, and for "running" the QLockFile has already written
    // it.
    if (lock != QStringLiteral("none") && lock != QStringLiteral("running"))
        QVERIFY(WriteBytes(lockPath, lines.join('\n')));
    // Kept so that a lock the store may not take can be checked as left unchanged, neither
    // rewritten nor removed.
    const QByteArray lockBefore = ReadBytes(lockPath);

    TRecoveryStore store(dir.path());
    QString error;
    QVERIFY2(store.Open(&error), qPrintable(error));
    const QList<TRecoveryEntry> entries = store.ClaimLeftovers();
    QCOMPARE(entries.size(), claimed ? 1 : 0);
    if (claimed) {
        QVERIFY(entries.first().IsSound());
        QCOMPARE(entries.first().Path, file);
    } else {
        QCOMPARE(ReadBytes(lockPath), lockBefore);
    }
    // Even after an answer, a sound claimed file stays on disk.
    store.ReleaseLeftovers(true);
    QVERIFY(QFile::exists(file));
    // A claimed run's lock is given back: the next start sees the file again.
    QCOMPARE(QFile::exists(lockPath), !claimed);
}

// Two programs starting together never both take a run's files, and a
// file adopted by a running program is its own from then on.
void TestRecoveryStore::claimIsExclusive()
{
    QTemporaryDir dir;
    QString error;
    auto first = std::make_unique<TRecoveryStore>(dir.path());
    QVERIFY2(first->Open(&error), qPrintable(error));
    const QString path = first->NewPath();
    // NewPath puts new files under this run's id, "<folder>/<RunId>-…", which is what ties them to
    // the first store's lock.
    QVERIFY(path.startsWith(dir.path() + QLatin1Char('/') + first->RunId() + QLatin1Char('-')));
    QVERIFY(TRecoveryStore::Write(path, Record(dtPLM, QString(), QStringLiteral("P")), &error));

    TRecoveryStore second(dir.path());
    QVERIFY(second.Open(&error));
    // second must open while first is alive to show that a live run's files are refused.
    QVERIFY(second.ClaimLeftovers().isEmpty());   // the first still runs
    // Destroying first ends its run without deleting its file, so second can now claim it.
    first.reset();
    QVERIFY(QFile::exists(path));
    QCOMPARE(second.ClaimLeftovers().size(), 1);

    // third opens while second still holds its claim, so that the claim itself is what blocks it.
    TRecoveryStore third(dir.path());
    QVERIFY(third.Open(&error));
    QVERIFY(third.ClaimLeftovers().isEmpty());    // the second holds the claim
    // false hands the claim back without an answer, so third can take the same file.
    second.ReleaseLeftovers(false);
    const QList<TRecoveryEntry> entries = third.ClaimLeftovers();
    QCOMPARE(entries.size(), 1);

    // Adopt moves the file under third's run id, so the old path disappears and the file follows
    // third's lock from now on.
    const QString adopted = third.Adopt(entries.first().Path, &error);
    QVERIFY2(!adopted.isEmpty(), qPrintable(error));
    QVERIFY(adopted.contains(third.RunId()));
    QVERIFY(!QFile::exists(path));
    third.ReleaseLeftovers(true);
    TRecoveryStore fourth(dir.path());
    QVERIFY(fourth.Open(&error));
    QVERIFY(fourth.ClaimLeftovers().isEmpty());   // the third's own now
}

// Three files from two unlocked runs. /a.vr5 is written second but has the earlier Changed (noon),
// so it comes first; /b.vr5 (noon plus 60 s) comes next; the unreadable "broken" file has no time
// and is placed last.
void TestRecoveryStore::leftoversOldestFirst()
{
    QTemporaryDir dir;
    const QDateTime noon(QDate(2024, 5, 17), QTime(12, 0));
    QVERIFY(TRecoveryStore::Write(dir.filePath(QStringLiteral("9_9_1-1.recovery")),
                                  Record(dtZMT, QStringLiteral("/b.vr5"), QStringLiteral("B"), noon.addSecs(60)),
                                  nullptr));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("9_9_1-2.recovery")), "broken"));
    QVERIFY(TRecoveryStore::Write(dir.filePath(QStringLiteral("8_8_1-1.recovery")),
                                  Record(dtPLM, QStringLiteral("/a.vr5"), QStringLiteral("A"), noon),
                                  nullptr));
    TRecoveryStore store(dir.path());
    QString error;
    QVERIFY(store.Open(&error));
    const QList<TRecoveryEntry> entries = store.ClaimLeftovers();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).Record.FileName, QStringLiteral("/a.vr5"));
    QCOMPARE(entries.at(1).Record.FileName, QStringLiteral("/b.vr5"));
    QVERIFY(!entries.at(2).IsSound());
}

void TestRecoveryStore::unfinishedWritesGoWithTheirRun_data()
{
    // true is the answered case and false the kept-for-later case, passed straight to
    // ReleaseLeftovers.
    QTest::addColumn<bool>("drop");
    QTest::addRow("answered") << true;
    QTest::addRow("kept for later") << false;
}

// A write cut off by the end of its program never completed; it goes once
// the user has answered, while complete copies stay until they are dealt
// with.
void TestRecoveryStore::unfinishedWritesGoWithTheirRun()
{
    QFETCH(bool, drop);
    QTemporaryDir dir;
    const QString complete = dir.filePath(QStringLiteral("5_5_1-1.recovery"));
    // An unfinished write is the complete name plus a suffix; its body is only the start of a
    // header.
    const QString unfinished = complete + QStringLiteral(".Xb3kQz");
    // Belongs to run 6_6_1, whose lock this test holds below, so it stands for a write under way
    // in another running program.
    const QString otherRun = dir.filePath(QStringLiteral("6_6_1-1.recovery.Ab12Cd"));
    QVERIFY(TRecoveryStore::Write(complete, Record(dtZMT, QString(), QStringLiteral("Z")), nullptr));
    QVERIFY(WriteBytes(unfinished, "VRS-5 recov"));
    QLockFile running(dir.filePath(QStringLiteral("6_6_1.lock")));
    QVERIFY(running.tryLock(0));
    QVERIFY(WriteBytes(otherRun, "VRS-5 recov"));

    TRecoveryStore store(dir.path());
    QString error;
    QVERIFY(store.Open(&error));
    // Only the complete file becomes an entry; unfinished writes are never listed.
    QCOMPARE(store.ClaimLeftovers().size(), 1);
    store.ReleaseLeftovers(drop);
    QVERIFY(QFile::exists(complete));
    QCOMPARE(QFile::exists(unfinished), !drop);
    QVERIFY(QFile::exists(otherRun));   // a running program's write under way
}

void TestRecoveryStore::writeReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_1_1-1.recovery"));
    QString error;
    QVERIFY(TRecoveryStore::Write(path, Record(dtZMT, QString(), QStringLiteral("first")), &error));
    QVERIFY(TRecoveryStore::Write(path, Record(dtZMT, QString(), QStringLiteral("second")), &error));
    TRecoveryRecord read;
    QVERIFY(DecodeRecoveryFile(ReadBytes(path), &read, &error));
    QVERIFY(read.Root == Root(dtZMT, QStringLiteral("second")));
    // The second write replaced the first in place and left no other file behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("1_1_1-1.recovery")}));

    // A folder that cannot be made: a plain file stands in its place.
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("blocked")), "x"));
    // A plain file named "blocked" takes the folder's place, so the folder cannot be created; the
    // error must name the target in native separators.
    const QString nowhere = dir.filePath(QStringLiteral("blocked/1_1_1-1.recovery"));
    QVERIFY(!TRecoveryStore::Write(nowhere, Record(dtZMT, QString(), QStringLiteral("x")), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
}

// Jobs run one after the other in the order asked: a removal asked after a
// write wins, and the last write is what stays.
void TestRecoveryStore::writerKeepsOrder()
{
    QTemporaryDir dir;
    const QString removed = dir.filePath(QStringLiteral("1_1_1-1.recovery"));
    const QString rewritten = dir.filePath(QStringLiteral("1_1_1-2.recovery"));
    // The spy records each Written signal the writer emits.
    TRecoveryWriter writer;
    QSignalSpy written(&writer, &TRecoveryWriter::Written);
    for (int i = 0; i < 20; ++i) {
        // 5000-character names make these records large; 'a' + i % 26 gives letters a to t across
        // the 20 rounds.
        writer.Write(removed, Record(dtPLM, QString(), QString(5000, QLatin1Char('a' + i % 26))));
        writer.Write(rewritten, Record(dtPLM, QString(), QStringLiteral("round %1").arg(i)));
    }
    // Queued after all 20 writes to the same file, so it must run last and leave no file.
    writer.Remove(removed);
    // Returns once the queued jobs are done, so the checks below see the final state.
    writer.Flush();
    QVERIFY(!QFile::exists(removed));
    TRecoveryRecord read;
    QString problem;
    QVERIFY(DecodeRecoveryFile(ReadBytes(rewritten), &read, &problem));
    QVERIFY(read.Root == Root(dtPLM, QStringLiteral("round 19")));
    // One Written per write and none for the removal: 20 rounds of two writes give 40.
    QCOMPARE(written.size(), 40);
    for (const QList<QVariant> &signal : std::as_const(written))
        QCOMPARE(signal.at(1).toString(), QString());
}

// Runs with a core application only; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestRecoveryStore)
#include "tst_recovery_store.moc"
