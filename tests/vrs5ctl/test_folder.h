#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The files a vrs5ctl test hands to the tool live in a folder of their own
// that goes away with the test object.
class TestFolder {
protected:
    QString path(const QString &name) const { return FDir.filePath(name); }
    // Arguments naming files in the folder as "@name".
    QStringList inFolder(QStringList args) const
    {
        for (QString &arg : args)
            if (arg.startsWith('@'))
                arg = path(arg.mid(1));
        return args;
    }
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir FDir;
};
