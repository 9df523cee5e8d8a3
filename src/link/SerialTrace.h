// The serial engine's trace: diagnostic lines that the user never sees in a message box.
//
// Every failure inside the serial engine becomes one trace line. By default the lines are
// appended, each behind a local timestamp, to $XDG_STATE_HOME/quentaro/serial.log
// (~/.local/state/quentaro/serial.log when XDG_STATE_HOME is unset); when the environment
// variable QUENTARO_SERIAL_TRACE is "stderr" they go to standard error as well. A log that
// has grown past 1 MiB is moved aside to serial.log.1 before the next line is written.
// Tests replace the sink to capture the lines.
#pragma once

#include <functional>
#include <string>

namespace quentaro {

// Receives each trace line, without timestamp or line end. Called from the owner's thread
// and from serial threads; calls are serialised.
using SerialTraceSink = std::function<void(const std::string& line)>;

// Writes one line to the installed sink.
void SerialTrace(const std::string& line);
// Writes DescribeSystemError(code) followed by the suffix (". Rx ReadFile failure." and the
// like) as one line.
void SerialTraceSystemError(int code, const char* suffix);

// Installs a sink; an empty one puts the default (log file, optionally standard error) back.
void SetSerialTraceSink(SerialTraceSink sink);

// Installs a sink for the lifetime of the object and puts the default back afterwards.
class ScopedSerialTraceSink {
public:
    explicit ScopedSerialTraceSink(SerialTraceSink sink);
    ~ScopedSerialTraceSink();
    ScopedSerialTraceSink(const ScopedSerialTraceSink&) = delete;
    ScopedSerialTraceSink& operator=(const ScopedSerialTraceSink&) = delete;
};

// The path of the default log file.
std::string SerialTraceLogPath();

// "<system text>. Error code - <code>" for an errno value.
std::string DescribeSystemError(int code);

// Line error flags, with the values the unit's original host platform gave them; the
// trace prints the flag word in decimal.
enum LineErrorFlag : unsigned {
    kLineRxOver = 0x0001,
    kLineOverrun = 0x0002,
    kLineRxParity = 0x0004,
    kLineFrame = 0x0008,
    kLineBreak = 0x0010,
    kLineTxFull = 0x0100,
    kLinePrinterTimeout = 0x0200,
    kLineIoError = 0x0400,
    kLineDeviceNotSelected = 0x0800,
    kLineOutOfPaper = 0x1000,
    kLineMode = 0x8000,
};

// The kernel's running counts of line errors on a serial line (TIOCGICOUNT).
struct LineErrorCounts {
    int frame = 0;
    int parity = 0;
    int overrun = 0;    // the chip's receive overrun
    int bufOverrun = 0; // the driver's input buffer overflowed
    int breaks = 0;
};

// The flags for the counts that grew between two readings.
unsigned LineErrorFlags(const LineErrorCounts& before, const LineErrorCounts& after);

// The texts of the set flags in their fixed order, behind a prefix giving the flag word in
// decimal; empty for no flags.
std::string DescribeLineErrors(unsigned flags);

// The throttle for repeated events: the n-th occurrence is traced when n mod d = 1, d
// starting at 10 and multiplied by 10 after each traced occurrence, so occurrences 1, 101,
// 1001 ... are traced.
class TraceThrottle {
public:
    // Counts one occurrence; true when this one is to be traced.
    bool Occur() { return Check(++mCount); }
    // Tests an externally kept count under the same rule.
    bool Check(unsigned long count) {
        if (count % mStep != 1)
            return false;
        mStep *= 10;
        return true;
    }
    unsigned long Count() const { return mCount; }
    void Reset() {
        mCount = 0;
        mStep = 10;
    }

private:
    unsigned long mCount = 0;
    unsigned long mStep = 10;
};

} // namespace quentaro
