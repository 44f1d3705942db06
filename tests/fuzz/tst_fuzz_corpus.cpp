// Every fuzz target run over its stored seeds and over every input that ever
// made it fail, so that each of them stays a regression test of the normal
// build.  A failure aborts (sanitizer reports, FUZZ_CHECK); a seed that no
// longer exists for a known target fails the listing.
#include "fuzz_target.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <map>
#include <string>

namespace vrs::fuzz {

std::map<std::string, Entry> &Registry()
{
    static std::map<std::string, Entry> targets;
    return targets;
}

bool Register(const char *name, Entry entry)
{
    Registry()[name] = entry;
    return true;
}

} // namespace vrs::fuzz

class TstFuzzCorpus : public QObject {
    Q_OBJECT
private slots:
    void everyTargetHasSeeds()
    {
        for (const auto &[name, entry] : vrs::fuzz::Registry()) {
            const QDir seeds(QStringLiteral(VRS_FUZZ_DIR "/corpus/") + QString::fromStdString(name));
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), name.c_str());
        }
        QVERIFY(vrs::fuzz::Registry().size() >= 10);
    }

    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        for (const char *folder : {"corpus", "crashes"}) {
            for (const auto &[name, entry] : vrs::fuzz::Registry()) {
                const QString dir = QStringLiteral(VRS_FUZZ_DIR "/%1/%2").arg(folder, QString::fromStdString(name));
                QDirIterator it(dir, QDir::Files);
                while (it.hasNext()) {
                    const QString file = it.next();
                    QTest::addRow("%s/%s/%s", folder, name.c_str(), qPrintable(QFileInfo(file).fileName()))
                        << QString::fromStdString(name) << file;
                }
            }
        }
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        const vrs::fuzz::Entry entry = vrs::fuzz::Registry().at(target.toStdString());
        QCOMPARE(entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
    }
};

QTEST_GUILESS_MAIN(TstFuzzCorpus)
#include "tst_fuzz_corpus.moc"
