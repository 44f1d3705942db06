#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrs::devsim {

// Everything the simulated device can be told at start.  The defaults give
// a well-behaved device in its loader with an erased configuration area.
struct TDeviceOptions {
    // Preloaded state.
    QByteArray serial = "SIM00001";          // empty: the device has none
    std::optional<uint32_t> packetSize = 1024; // none: query never answered
    std::optional<QByteArray> configText;    // none: erased area
    bool configBadCrc = false;

    // Pace of the exchange.
    int readyIntervalMs = 20;
    int baud = 0;                            // 0: output not paced
    int answerDelayMs = 0;

    // Faults.
    int dropEvery = 0;                       // drop every Nth request
    QSet<int> dropList;                      // 1-based request numbers
    int junkBytes = 0;                       // junk before every frame
    int splitSize = 0;                       // frames go out in pieces
    int splitPauseMs = 0;
    int silentAfter = 0;                     // silent after N answers
    int loaderDelayMs = 0;                   // packet size answered only this long after the first query
    int noiseBytes = 0;                      // one burst of line noise ...
    int noiseAfter = 1;                      // ... right after the Nth answer
    bool answerRepeats = false;              // a naive device: no guards

    // Outputs.
    QString dumpFile;
    bool registerPort = false;
    QString registryDescription = QStringLiteral("VRS-5 simulated device");
    bool verbose = false;
};

enum class TParseResult { Ok, Help, Version, Error };

// Parses the command line (arguments[0] is the program).  On Error the text
// says in one line what is wrong; on Help it is the help text.
TParseResult ParseDeviceOptions(const QStringList &arguments, TDeviceOptions *options,
                               QString *text);

} // namespace vrs::devsim
