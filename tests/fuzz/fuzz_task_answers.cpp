// Every task's answer check on any answers.  The first byte picks the task;
// then each answer is a length byte and that many data bytes.  Before each
// answer the task builds its request, as at a ready frame.
#include "link/frame.h"
#include "link/tasks.h"
#include "fuzz_target.h"

#include <memory>
#include <vector>

namespace {

std::unique_ptr<vrs::TProgTask> MakeTask(uint8_t kind, const std::vector<uint8_t> &source)
{
    const auto *bytes = source.data();
    switch (kind % 8) {
    case 0: return std::make_unique<vrs::TGetPackMaxSizeTask>();
    case 1: return std::make_unique<vrs::TGetSerialTask>();
    case 2: return std::make_unique<vrs::TVerifyTask>(0x08000000, 300, 0x1234, QStringLiteral("верификация"));
    case 3: return std::make_unique<vrs::TSetExecutionPointTask>(0x08000000);
    case 4: return std::make_unique<vrs::TVerifyConfTask>();
    case 5: return std::make_unique<vrs::TWriteTask>(7, bytes, uint32_t(source.size()), 0, 16, QStringLiteral("запись"));
    case 6: return std::make_unique<vrs::TWriteTask>(1, bytes, uint32_t(source.size()), 0xFFFFFFC0u, 16,
                                                     QStringLiteral("запись у края"));
    default: return std::make_unique<vrs::TReadTask>(9, 0, 16 + kind / 8, QStringLiteral("чтение"));
    }
}

} // namespace

VRS_FUZZ_TARGET(task_answers)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> source(100, 0x5A);
    std::unique_ptr<vrs::TProgTask> task = MakeTask(data[0], source);
    QString text;
    task->SetState(vrs::tsRunning, QString(), text);
    std::vector<uint8_t> request(vrs::kRequestBufferSize);
    std::vector<uint8_t> frame(vrs::kFrameOverhead + 1 + 256);
    size_t at = 1;
    while (at < size && task->State() == vrs::tsRunning) {
        const int n = task->BuildFrame(request.data());
        FUZZ_CHECK(n < 0 || size_t(n) <= vrs::kRequestBufferSize);
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        // The command byte is the task's own most of the time.
        const uint8_t command = length != 0 && data[at] == 0xFF ? 0x33 : task->Code();
        vrs::WriteFrame(frame.data(), command, data + at, length);
        at += length;
        const vrs::TTaskState state = task->MatchAnswer(frame.data(), text);
        if (state != task->State()) {
            task->SetState(state, text, text);
            continue;
        }
        // The collector's rule: more than MaxAttempts requests for one chunk
        // fail the task.  A task that keeps to it never reaches its bound on
        // requests, which is there only for a task that confirms forever.
        if (task->Attempts() != 0 && task->Attempts() > task->MaxAttempts())
            break;
        FUZZ_CHECK(task->Requests() <= task->MaxRequests());
    }
    return 0;
}
