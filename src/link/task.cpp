/*
 * Frames a task's requests and sorts its answers. The subclass writes request data straight after
 * the command byte, and FinishFrame builds the frame around it. Answers reach ParseAnswer only
 * when the request was sent, the Length is not zero and the command is the task's own.
 */
#include "link/task.h"

#include "link/frame.h"

namespace vrs {

const char kTaskStoppedText[] = "остановлено по просьбе пользователя";

TProgTask::TProgTask(uint8_t code, QString caption)
    : FCode(code), FCaption(std::move(caption))
{
}

TProgTask::~TProgTask() = default;

int TProgTask::WriteRequest(uint8_t *)
{
    return -1;
}

int TProgTask::BuildFrame(uint8_t *buffer)
{
    const int n = WriteRequest(buffer + kFrameDataOffset);
    if (n < 0)
        return n;
    // For example, n = 0 gives a 10-byte frame: magic, Length 1, command and CRC.
    const size_t size = FinishFrame(buffer, FCode, size_t(n));
    FSent = true;
    ++FAttempts;
    ++FRequests;
    return int(size);
}

TTaskState TProgTask::MatchAnswer(const uint8_t *frame, QString &text)
{
    text.clear();
    const uint32_t length = FrameLength(frame);
    if (!FSent || length == 0 || FrameCommand(frame) != FCode)
        return FState;
    // Length counts the command byte, so the data is length - 1 bytes; a zero length never gets
    // here.
    return ParseAnswer(FrameData(frame), length - 1, text);
}

void TProgTask::SetState(TTaskState state, const QString &text, QString &result)
{
    if (state == FState)
        return;
    FState = state;
    result = text;
    if (FOnStateChange)
        FOnStateChange(this, state, result);
}

int TSimpleProgTask::WriteRequest(uint8_t *)
{
    return 0;
}

TTaskState TSimpleProgTask::ParseAnswer(const uint8_t *data, uint32_t length, QString &error)
{
    error.clear();
    return TakeAnswer(data, length, error) ? tsDone : tsFailed;
}

} // namespace vrs
