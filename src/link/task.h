#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vrs {

enum TTaskState : uint8_t {
    tsWaiting = 0, // queued, not started
    tsRunning = 1,
    tsFailed = 2,  // final
    tsDone = 3,    // final
};

// One operation on the device, carried out by one or more request/answer
// exchanges.  The collector owns a queued task, builds its request frames,
// hands it every answer frame and moves it between states.
class TProgTask {
public:
    // The callback may rewrite the text (add words, clear it); the collector
    // logs the text as it comes back, an empty one not at all.
    using StateChangeHandler = std::function<void(TProgTask *task, TTaskState state, QString &text)>;

    TProgTask(uint8_t code, QString caption);
    virtual ~TProgTask();

    TProgTask(const TProgTask &) = delete;
    TProgTask &operator=(const TProgTask &) = delete;

    uint8_t Code() const { return FCode; }
    // True once the request frame has been built; never cleared.
    bool Sent() const { return FSent; }
    TTaskState State() const { return FState; }
    // Request frames built since the start or since the last confirmed chunk.
    uint32_t Attempts() const { return FAttempts; }
    // Request frames built since the start, never reset.
    uint64_t Requests() const { return FRequests; }
    const QString &Caption() const { return FCaption; }

    // Asks the task to end early: a transfer in chunks fails with
    // kTaskStoppedText once the chunk under way has been confirmed, so the
    // link stays in step with the device.  Other tasks run to their end.
    void RequestStop() { FStopRequested = true; }
    bool StopRequested() const { return FStopRequested; }

    void SetOnStateChange(StateChangeHandler handler) { FOnStateChange = std::move(handler); }
    const StateChangeHandler &OnStateChange() const { return FOnStateChange; }

    // Writes the request data into dest (room for kMaxRequestData bytes) and
    // returns their count; negative means the task has no request.
    virtual int WriteRequest(uint8_t *dest);
    // Judges the data of an answer frame (the bytes after the command byte)
    // and returns the new state; error gets the reason of a failure.
    virtual TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) = 0;
    virtual uint32_t MaxAttempts() const { return 5; }
    // Requests after which the task has failed, however its answers looked:
    // a task that confirms chunks must still come to an end.
    virtual uint64_t MaxRequests() const { return UINT64_MAX; }
    // Milliseconds allowed for an answer.
    virtual uint32_t AnswerTimeout() const { return 6000; }

    // Builds the request frame into buffer (kRequestBufferSize bytes) and
    // returns its total size, or WriteRequest's negative result with nothing
    // written.  Marks the task sent and counts the attempt.
    int BuildFrame(uint8_t *buffer);
    // For a received frame that is not a ready frame: the state the task is in
    // after it.  A frame for another command, or one arriving before the
    // request went out, leaves the state as it is.
    TTaskState MatchAnswer(const uint8_t *frame, QString &text);
    // Moves to state and reports it; result gets text, possibly rewritten by
    // the callback.  Setting the current state again does nothing at all.
    void SetState(TTaskState state, const QString &text, QString &result);

protected:
    // A confirmed chunk starts a fresh count of attempts.
    void ResetAttempts() { FAttempts = 0; }

private:
    uint8_t FCode;
    bool FSent = false;
    TTaskState FState = tsWaiting;
    uint32_t FAttempts = 0;
    uint64_t FRequests = 0;
    bool FStopRequested = false;
    StateChangeHandler FOnStateChange;
    QString FCaption;
};

// The failure reason of a task stopped by RequestStop.
extern const char kTaskStoppedText[];

// Largest request data a task may write: the request buffer less the frame's
// header, command byte and CRC.
constexpr size_t kMaxRequestData = 16383;

// A task whose answer is only taken, never judged by a status.
class TSimpleProgTask : public TProgTask {
public:
    using TProgTask::TProgTask;

    // A request with no data.
    int WriteRequest(uint8_t *dest) override;
    // Done once TakeAnswer accepts the data; failed with its error otherwise.
    TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) override;

protected:
    // Returns false, with error set, when the data cannot be what was asked
    // for (too short to hold it).
    virtual bool TakeAnswer(const uint8_t *data, uint32_t length, QString &error) = 0;
};

} // namespace vrs
