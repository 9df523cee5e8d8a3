// The serial engine over real pseudo-terminals: the test holds the far end.
#include "link/SerialPort.h"

#include "link/LinkTestSupport.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace quentaro {
namespace {

using namespace std::chrono_literals;
using test::Arrivals;
using test::PseudoTerminal;
using test::ScopedEnv;
using test::TempDir;
using test::TraceCapture;
using testing::HasSubstr;

// Opening a pseudo-terminal traces this line and still returns 0, because TIOCMBIS is refused
// there with ENOTTY, code 25. The tests compare the whole text, so a new wording in the engine's
// trace has to be repeated here, or Problems() starts to report it.
constexpr const char* kModemLinesLine =
    "Inappropriate ioctl for device. Error code - 25. DTR and RTS (TIOCMBIS) failure.";

class ProbedPort : public SerialPort {
public:
    using SerialPort::LoopCount;
};

class SerialPortTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }

    // The callback holds a bare pointer to the fixture and is run from the serial thread, so a
    // port that got it must be destroyed before the fixture is. Local ports in the test bodies
    // meet this, as a body's locals go before the fixture's members.
    SerialPort::Notification Notify() {
        return [this](std::size_t count) { arrivals(count); };
    }
    int Open(SerialPort& target, unsigned baud = 9600) {
        return target.OpenPort(pty.SlavePath(), baud, Notify());
    }
    std::vector<std::uint8_t> Drain(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        // The size is checked before the read, so no byte is taken from the port and then lost
        // once `count` is reached. A negative result means that nothing is waiting and ends the
        // loop early, so the result can be shorter than asked for.
        for (int byte; bytes.size() < count && (byte = port->ReadByte()) >= 0;)
            bytes.push_back(static_cast<std::uint8_t>(byte));
        return bytes;
    }
    // Trace lines other than the pseudo-terminal's missing modem lines.
    std::vector<std::string> Problems() {
        std::vector<std::string> lines;
        for (const auto& line : trace.Lines()) {
            if (line != kModemLinesLine)
                lines.push_back(line);
        }
        return lines;
    }

    // Declared before the port, so that they outlive its serial thread.
    TraceCapture trace;
    Arrivals arrivals;
    PseudoTerminal pty;
    std::unique_ptr<ProbedPort> port = std::make_unique<ProbedPort>();
};

std::vector<std::uint8_t> EveryByteValue() {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The line's settings as a second opener of the device sees them.
termios LineSettings(const std::string& path) {
    termios line{};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EXPECT rather than ASSERT, since a function that returns a value cannot use the ASSERT
    // macros. After a failed open the caller gets the zero-filled struct.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::tcgetattr(fd, &line), 0);
    ::close(fd);
    return line;
}

TEST_F(SerialPortTest, ClosingPutsTheLineSettingsBackAsFound) {
    // Held open meanwhile, as a terminal's other user would.
    const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    const termios before = LineSettings(pty.SlavePath());
    // If the line already ran at 2400, the speed check after the open would pass without the
    // engine having set anything.
    ASSERT_EQ(cfgetospeed(&before) == B2400, false);
    ASSERT_EQ(Open(*port, 2400), 0);
    const termios raw = LineSettings(pty.SlavePath());
    EXPECT_EQ(cfgetospeed(&raw), B2400);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);
    port.reset();
    const termios after = LineSettings(pty.SlavePath());
    ::close(holder);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // `c_cc` is a plain array, so it is copied into vectors to be compared by content and not by
    // address.
    EXPECT_EQ(std::vector<cc_t>(after.c_cc, after.c_cc + NCCS),
              std::vector<cc_t>(before.c_cc, before.c_cc + NCCS));
}

TEST_F(SerialPortTest, SentBytesLeaveInCallOrderUnchanged) {
    ASSERT_EQ(Open(*port), 0);
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(port->State(), SerialPort::kRunning);

    // Line-control characters (CR, LF, XON, XOFF, interrupt) and zeros pass as they are.
    const auto bytes = EveryByteValue();
    for (std::uint8_t byte : bytes)
        port->SendByte(byte);

    EXPECT_EQ(pty.Read(bytes.size()), bytes);
    EXPECT_THAT(trace.Lines(), testing::ElementsAre(kModemLinesLine));
}

TEST_F(SerialPortTest, ReceivedBytesComeOutInOrderAndNotificationsAddUp) {
    ASSERT_EQ(Open(*port), 0);
    auto bytes = EveryByteValue();
    for (int i = 0; i < 3; ++i)
        bytes.insert(bytes.end(), bytes.rbegin(), bytes.rbegin() + 200);
    pty.Write(bytes);

    // Nothing is read before this wait, so the block has to stay within the 1023 bytes that the
    // ring holds; a longer one would not reach its total here.
    ASSERT_TRUE(arrivals.WaitForTotal(bytes.size()));
    EXPECT_EQ(arrivals.Total(), bytes.size());
    // One byte more than was sent is asked for, so the loop ends on an empty ring and a surplus
    // byte would show up as a difference.
    EXPECT_EQ(Drain(bytes.size() + 1), bytes);
    EXPECT_EQ(port->ReadByte(), -1);

    pty.Write({1, 2, 3});
    // The total runs on over the whole test and does not go down when bytes are read, hence the
    // sum. The three new bytes stay unread, so the -1 below can only come from the reset.
    ASSERT_TRUE(arrivals.WaitForTotal(bytes.size() + 3));
    port->ResetRing();
    EXPECT_EQ(port->ReadByte(), -1);
    EXPECT_THAT(Problems(), testing::IsEmpty());
}

TEST_F(SerialPortTest, FullRingHoldsTenTwentyThreeAndTakesTheRestOnceTheOwnerReads) {
    ASSERT_EQ(Open(*port), 0);
    std::vector<std::uint8_t> bytes(1500);
    // 13 is odd, so the pattern takes 256 steps to repeat: i = 19 gives 247, i = 20 gives 260,
    // stored as 4. A lost or shifted byte therefore breaks the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13);
    pty.Write(bytes);

    ASSERT_TRUE(arrivals.WaitForTotal(1023));
    // The remaining 477 bytes get time to come in by mistake. A ring that overwrote its oldest
    // bytes or a count that ran ahead would push the total past 1023.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(arrivals.Total(), 1023u);

    std::vector<std::uint8_t> received = Drain(1023);
    ASSERT_TRUE(arrivals.WaitForTotal(bytes.size()));
    // Asks for 1500 although 477 are left; Drain stops by itself when the ring is empty.
    const auto rest = Drain(bytes.size());
    received.insert(received.end(), rest.begin(), rest.end());
    EXPECT_EQ(received, bytes);
}

TEST_F(SerialPortTest, MissingDeviceFailsWithNothingOpenAndOpensOnceItExists) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path().string());
    const std::string ports = dir.Path().string() + "/Halvex/QuentaroS/ports/";
    std::filesystem::create_directories(ports);
    const std::string later = dir.Path().string() + "/adapter";
    // symlink() does not check its target, so COM7 exists here but leads nowhere, and opening it
    // gives ENOENT. The second link below completes the chain from COM7 through "adapter" to the
    // pseudo-terminal, without a change to COM7 itself.
    ASSERT_EQ(::symlink(later.c_str(), (ports + "COM7").c_str()), 0);

    EXPECT_EQ(port->OpenPort(7, 9600, Notify()), 1);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->State(), SerialPort::kStopped);
    // ElementsAre also proves that the modem-line message is absent, so the failed open did not
    // get as far as that step. The path traced is the COM7 link and not its target.
    EXPECT_THAT(trace.Lines(),
                testing::ElementsAre("No such file or directory. Error code - 2. Serial port "
                                     "open(CreateFile) failure.",
                                     "Serial port device: " + ports + "COM7"));

    // The adapter appears.
    ASSERT_EQ(::symlink(pty.SlavePath().c_str(), later.c_str()), 0);
    ASSERT_EQ(port->OpenPort(7, 9600, Notify()), 0);
    EXPECT_EQ(port->PortNumber(), 7);
    port->SendByte(0x5A);
    EXPECT_EQ(pty.Read(1), std::vector<std::uint8_t>{0x5A});
}

TEST_F(SerialPortTest, FailedOpensLeaveNothingOpenAndTraceTheFailingStep) {
    TempDir dir;
    const std::string plain = dir.Path().string() + "/plain";
    std::ofstream(plain) << "not a device";
    // The last words of a line tell how far the open got. An empty path fails in open itself; a
    // plain file and /dev/null can be opened but have no terminal settings to read; the
    // pseudo-terminal passes both steps and fails on a speed that is not accepted.
    const struct {
        std::string path;
        unsigned baud;
        std::string line;
    } cases[] = {
        {"", 9600,
         "No such file or directory. Error code - 2. Serial port open(CreateFile) failure."},
        {plain, 9600, "Inappropriate ioctl for device. Error code - 25. GetCOMSTATe failure."},
        {"/dev/null", 9600,
         "Inappropriate ioctl for device. Error code - 25. GetCOMSTATe failure."},
        {pty.SlavePath(), 12345, "Invalid argument. Error code - 22. SetCOMSTATe failure."},
        {pty.SlavePath(), 0, "Invalid argument. Error code - 22. SetCOMSTATe failure."},
    };
    for (const auto& c : cases) {
        SerialPort failing;
        EXPECT_EQ(failing.OpenPort(c.path, c.baud, Notify()), 1) << c.path;
        EXPECT_FALSE(failing.IsOpen()) << c.path;
        EXPECT_EQ(failing.State(), SerialPort::kStopped) << c.path;
        // The trace keeps the lines of earlier cases and of the modem-line step, so the line is
        // looked for among them instead of being compared with the whole.
        EXPECT_THAT(trace.Lines(), testing::Contains(c.line)) << c.path;
    }
    // Port 0 names no device.
    EXPECT_EQ(port->OpenPort(0, 9600, Notify()), 1);
    EXPECT_EQ(trace.Lines().back(), "Serial port device: COM0");
    // None of them kept the pseudo-terminal.
    EXPECT_EQ(Open(*port), 0);
}

TEST_F(SerialPortTest, OneEngineAtATimeOnADevice) {
    ASSERT_EQ(Open(*port), 0);
    SerialPort second;
    EXPECT_EQ(Open(second), 1);
    EXPECT_EQ(trace.CountContaining("Serial port open(CreateFile) failure."), 1u);

    // The same `second` object is used again, so a refused open must leave it able to open later.
    port.reset();
    EXPECT_EQ(Open(second), 0);
}

TEST_F(SerialPortTest, StagingRefusesWhatWouldFillTheBuffer) {
    ASSERT_EQ(Open(*port), 0);
    const std::vector<std::uint8_t> bytes(1024, 0x41);

    // The limit is strict: staged count plus new bytes must stay below 1024. 0 + 1024 is refused,
    // 1000 is taken, 1000 + 24 is refused, 1000 + 23 = 1023 is taken. The first number in the
    // message is the count already staged, not the size of the refused call.
    port->StageBytes(bytes.data(), 1024);
    EXPECT_EQ(trace.Lines().back(), "Transfer count - 0, is less than Tx Buffer size - 1024.");
    port->StageBytes(bytes.data(), 1000);
    port->StageBytes(bytes.data(), 24);
    EXPECT_EQ(trace.Lines().back(), "Transfer count - 1000, is less than Tx Buffer size - 1024.");
    port->StageBytes(bytes.data(), 23);
    port->FlushStaged();

    // Asks for more than was accepted, so any part of a refused call that had been staged would
    // raise the count above 1023.
    EXPECT_EQ(pty.Read(2000, 300).size(), 1023u);
}

TEST_F(SerialPortTest, OpenOnARunningEngineMovesItToTheNewDevice) {
    PseudoTerminal other;
    ASSERT_TRUE(other.Ok());
    ASSERT_EQ(Open(*port), 0);
    ASSERT_EQ(port->OpenPort(other.SlavePath(), 2400, Notify()), 0);
    EXPECT_EQ(port->BaudRate(), 2400u);

    port->SendByte(0x33);
    EXPECT_EQ(other.Read(1), std::vector<std::uint8_t>{0x33});
    // The first device is free again.
    SerialPort first;
    EXPECT_EQ(Open(first), 0);

    port->StopPort();
    // The state is checked after this wait and not straight after StopPort, because the serial
    // thread needs time to end.
    port->WaitForWorker(100, 20);
    EXPECT_EQ(port->State(), SerialPort::kStopped);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_THAT(Problems(), testing::IsEmpty());
}

TEST_F(SerialPortTest, DestructionWithAReadOutstandingClosesThePort) {
    ASSERT_EQ(Open(*port), 0);
    pty.Write({9, 9});
    ASSERT_TRUE(arrivals.WaitForTotal(2));
    port.reset();

    SerialPort again;
    EXPECT_EQ(Open(again), 0);
    EXPECT_THAT(Problems(), testing::IsEmpty());
}

TEST_F(SerialPortTest, DestructionWithAWriteOutstandingAbortsIt) {
    ASSERT_EQ(Open(*port), 0);
    // Far more than the pseudo-terminal buffers while nobody reads the far end.
    const std::vector<std::uint8_t> bytes(1 << 20, 0x55);
    // 1 << 20 is 1,048,576 bytes. The single byte sent next waits behind them, and the one byte
    // read from the far end proves that the transfer had begun before the port is destroyed.
    port->QueueBuffer(bytes.data(), bytes.size());
    port->SendByte(0x66);
    ASSERT_FALSE(pty.Read(1).empty());
    port.reset();

    // The added 1 is the byte already read above. A sum below the full size shows that destruction
    // cut the transfer short instead of waiting for it.
    EXPECT_LT(pty.Read(bytes.size(), 300).size() + 1, bytes.size());
    SerialPort again;
    EXPECT_EQ(Open(again), 0);
}

TEST_F(SerialPortTest, FarEndClosedMidTransferStopsReadingWithoutSpinning) {
    ASSERT_EQ(Open(*port), 0);
    pty.Write({0x02, 0x31});
    ASSERT_TRUE(arrivals.WaitForTotal(2));
    port->SendByte(0x06);
    ASSERT_EQ(pty.Read(1).size(), 1u);

    pty.CloseFarEnd();
    std::this_thread::sleep_for(100ms);
    // Taken after a pause, so the turns spent on noticing the hang-up are not counted. Twenty
    // sends may each wake the thread, which the limit of 50 below leaves room for.
    const unsigned long loopsAfterHangUp = port->LoopCount();
    // The owner keeps sending, as a link repeating a request would.
    for (int i = 0; i < 20; ++i) {
        port->SendByte(0x02);
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);

    // A spinning thread would go round thousands of times in half a second.
    EXPECT_LT(port->LoopCount() - loopsAfterHangUp, 50u);
    // Depending on how far the hang-up has got, the read gives end of file or EIO.
    EXPECT_EQ(trace.CountContaining("Serial device hung up. Reading stopped.") +
                  trace.CountContaining("Input/output error. Error code - 5. Rx ReadFile failure."),
              1u);
    // Twenty sends into a dead line may leave one write failure at most, so a repeating owner
    // cannot flood the trace.
    EXPECT_LE(trace.CountContaining("Tx WriteFile failure."), 1u);
    EXPECT_LE(Problems().size(), 2u) << testing::PrintToString(Problems());
    // A hang-up ends the reading but not the engine: it stays in the running state until its owner
    // closes it.
    EXPECT_EQ(port->State(), SerialPort::kRunning);
    port.reset();
}

} // namespace
} // namespace quentaro
