// Keying from the moment a character is heard: the queue that hands each
// written character's schedule back when its buffer starts, and forgets the
// ones dropped unheard. And the manual parallel-port address through
// /dev/port: nothing is written unless the address is a parallel port's and
// the device may be written, and the user is told which of the two failed.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "transmit/HeardKeyingQueue.h"
#include "transmit/IoPortPinBackend.h"
#include "transmit/ParallelPinBackend.h"

namespace velumi {
namespace {

// Only values[4] is set; the queue checks below expect onMs(0) to return it.
KeyingSchedule scheduleWithFirstStep(int ms) {
    KeyingSchedule s;
    s.values[4] = ms;
    return s;
}

// Buffers are named by address; these stand for three pooled buffers.
int bufferA, bufferB, bufferC;

// Each case replays its events against a fresh queue. started returns a written schedule once and
// then forgets it. A start for a buffer that was not written returns nothing and leaves other
// entries waiting. droppedUnheard and clear forget entries. A start also discards every entry
// written before the started one. A buffer written again after it was heard queues its new
// schedule.
TEST(HeardKeyingQueue, EachWrittenCharacterIsKeyedOnceWhenHeardAndNeverWhenDroppedFirst) {
    struct Event {
        enum Kind { Written, Started, Dropped, Clear } kind;
        const void* buffer;
        int firstStepMs;  // Written: the schedule; Started: the schedule expected back, 0 for none
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::size_t waitingAfter;
    };
    const Case cases[] = {
        {"written then started: keyed once",
         {{Event::Written, &bufferA, 10}, {Event::Started, &bufferA, 10}, {Event::Started, &bufferA, 0}},
         0},
        {"a buffer that was not keyed (a space, a silence) starts: nothing",
         {{Event::Written, &bufferA, 10}, {Event::Started, &bufferB, 0}},
         1},
        {"dropped before it started (Stop): never keyed",
         {{Event::Written, &bufferA, 10}, {Event::Dropped, &bufferA, 0}, {Event::Started, &bufferA, 0}},
         0},
        {"starts come in write order: an earlier one still waiting was dropped",
         {{Event::Written, &bufferA, 10}, {Event::Written, &bufferB, 20}, {Event::Started, &bufferB, 20},
          {Event::Started, &bufferA, 0}},
         0},
        {"a pooled buffer written again after it was heard: its new schedule",
         {{Event::Written, &bufferA, 10}, {Event::Started, &bufferA, 10}, {Event::Written, &bufferB, 20},
          {Event::Written, &bufferA, 30}, {Event::Started, &bufferB, 20}, {Event::Started, &bufferA, 30}},
         0},
        {"Stop forgets everything written",
         {{Event::Written, &bufferA, 10}, {Event::Written, &bufferC, 20}, {Event::Clear, nullptr, 0},
          {Event::Started, &bufferA, 0}, {Event::Started, &bufferC, 0}},
         0},
    };
    // The lengths are stored with each written schedule and come back with it; only dash is
    // compared.
    const ElementLengths lengths{.dash = 3750, .dot = 1250, .unit = 1250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardKeyingQueue queue;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            switch (e.kind) {
                case Event::Written: queue.written(e.buffer, scheduleWithFirstStep(e.firstStepMs), lengths); break;
                case Event::Dropped: queue.droppedUnheard(e.buffer); break;
                case Event::Clear: queue.clear(); break;
                case Event::Started: {
                    const auto keyed = queue.started(e.buffer);
                    if (e.firstStepMs == 0) {
                        EXPECT_FALSE(keyed.has_value()) << "event " << i;
                    } else {
                        ASSERT_TRUE(keyed.has_value()) << "event " << i;
                        EXPECT_EQ(keyed->schedule.onMs(0), e.firstStepMs) << "event " << i;
                        EXPECT_EQ(keyed->lengths.dash, 3750);
                    }
                    break;
                }
            }
        }
        // waiting counts the entries still held after the last event. The 1 in the second case
        // shows that an unrelated start leaves A in place.
        EXPECT_EQ(queue.waiting(), c.waitingAfter);
    }
}

// A base passes only if a line named parport covers base through base + 2. For 0x379 that range
// would reach 0x37B, past the entry's end at 0x37A. The enclosing PCI bus range and other devices'
// ranges do not count, even when they cover the address.
TEST(IoPortPin, OnlyAParallelPortListedInIoportsCoversTheControlRegister) {
    const std::string ioports =
        "0000-0cf7 : PCI Bus 0000:00\n"
        "  0060-0060 : keyboard\n"
        "  0278-027a : parport1\n"
        "  0378-037a : parport0\n"
        "  03bc-03be : parport2\n"
        "  03f8-03ff : serial\n";
    const struct {
        unsigned base;
        bool listed;
    } cases[] = {
        {0x378, true}, {0x278, true}, {0x3BC, true},
        {0x379, false},  // base + 2 would be past the port's registers
        {0x060, false},  // the keyboard controller
        {0x3F8, false},  // a serial port
        {0x480, false},  // nothing there
    };
    for (const auto& c : cases) EXPECT_EQ(ioportsListParallelPort(ioports, c.base), c.listed) << std::hex << c.base;
    EXPECT_FALSE(ioportsListParallelPort("", 0x378)) << "a list we may not read lists nothing";
}

// Each refusal leaves the control byte untouched and explains itself. An unlisted base gets a
// message naming it in four hex digits, and a missing device path is reported as not existing. The
// errno wordings are checked through ioPortOpenError, which must also name the device path.
TEST(IoPortPin, RefusalsNameTheirReasonAndWriteNothing) {
    test::TempFolder folder;
    const std::string port = (folder.path / "port").string();
    const std::string ioports = (folder.path / "ioports").string();
    // The list names only 0x378, so opening 0x278 is refused as unlisted.
    std::ofstream(ioports) << "  0378-037a : parport0\n";
    {
        // A stand-in for /dev/port: the control register of 0x378 at 0x37A.
        std::ofstream bytes(port, std::ios::binary);
        // 0x400 zero bytes, so that offset 0x37A (base 0x378 + 2) exists and reads 0 until
        // something is written there.
        bytes << std::string(0x400, '\0');
    }
    const IoPortPaths paths{port, ioports};
    // Reopens the file on each call so every read sees what the backend has written by then.
    auto controlByte = [&] {
        std::ifstream in(port, std::ios::binary);
        in.seekg(0x37A);
        return in.get();
    };

    std::string error;
    EXPECT_EQ(IoPortPinBackend::open(0x278, OutputLine::Pin16, false, error, paths), nullptr);
    EXPECT_NE(error.find("no such port"), std::string::npos) << error;
    EXPECT_NE(error.find("0278"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(IoPortPinBackend::open(0x378, OutputLine::Pin16, false, error,
                                     {(folder.path / "no-port-device").string(), ioports}),
              nullptr);
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_EQ(controlByte(), 0) << "nothing written";

    // Running as root, the permission refusal cannot be staged with file
    // modes; its text comes from the error the open gives.
    const struct {
        int errnum;
        const char* says;
    } reasons[] = {{EACCES, "no permission"}, {EPERM, "no permission"}, {ENOENT, "does not exist"},
                   {EROFS, "read-only"}, {EIO, "cannot open"}};
    // EACCES and EPERM share one wording, and EIO gets the generic "cannot open".
    for (const auto& r : reasons) {
        const std::string text = ioPortOpenError(r.errnum, "/dev/port");
        EXPECT_NE(text.find(r.says), std::string::npos) << text;
        EXPECT_NE(text.find("/dev/port"), std::string::npos) << text;
    }
}

// For each pin and polarity, open writes the idle value at once, setLine(true) writes the keyed
// value, and destroying the backend writes the idle value again. controlValue computes each
// expected byte from the byte read before the open. setLine refuses any line other than the pin
// the backend was opened for.
TEST(IoPortPin, KeysThePinInTheControlRegisterAndLeavesItIdle) {
    test::TempFolder folder;
    const std::string port = (folder.path / "port").string();
    const std::string ioports = (folder.path / "ioports").string();
    std::ofstream(ioports) << "  0378-037a : parport0\n";
    {
        std::ofstream bytes(port, std::ios::binary);
        std::string registers(0x400, '\0');
        registers[0x37A] = static_cast<char>(0xC4);  // other bits set: only the pin's bit may change
        bytes << registers;
    }
    auto controlByte = [&] {
        std::ifstream in(port, std::ios::binary);
        in.seekg(0x37A);
        return in.get();
    };
    const struct {
        OutputLine pin;
        bool negative;
    } cases[] = {{OutputLine::Pin1, false}, {OutputLine::Pin16, false}, {OutputLine::Pin17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pin));
        std::string error;
        const int before = controlByte();
        // Each iteration opens a new backend on the same file, so the byte the previous close left
        // becomes this iteration's before value.
        auto pin = IoPortPinBackend::open(0x378, c.pin, c.negative, error, {port, ioports});
        ASSERT_NE(pin, nullptr) << error;
        EXPECT_EQ(controlByte(), controlValue(static_cast<std::uint8_t>(before), c.pin, false, c.negative))
            << "idle at the open";
        ASSERT_TRUE(pin->setLine(c.pin, true));
        EXPECT_EQ(controlByte(), controlValue(static_cast<std::uint8_t>(before), c.pin, true, c.negative));
        EXPECT_FALSE(pin->setLine(OutputLine::Rts, true)) << "only its own pin";
        // reset destroys the backend, and its teardown must put the pin back to idle.
        pin.reset();
        EXPECT_EQ(controlByte(), controlValue(static_cast<std::uint8_t>(before), c.pin, false, c.negative))
            << "idle at the close";
    }
}

}  // namespace
}  // namespace velumi
