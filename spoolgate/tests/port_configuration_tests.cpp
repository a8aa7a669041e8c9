/*
 * Exercises the monitor's configuration commands, sent by name through XcvDataPort, together with
 * AddPortEx, which adds ports by another route. Each test starts with one registry port and two
 * handles, one with administer access and one that may only enumerate. run() sends a command and
 * leaves the reported size in a shared member, which the next run() overwrites, so it has to be
 * checked straight away. Xcv commands return their error code directly, while AddPortEx returns
 * FALSE and sets the last error. Results are then compared with the port list, the key store and
 * the serial device store.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <winlayer/comm_config.h>
#include <winlayer/print_spooler.h>
#include <winlayer/registry.h>
#include <winlayer/variant.h>

#include "monitor_fixture.h"

namespace {

using spoolgate_test::MonitorTest;
using winlayer::KeyStore;
using winlayer::PrintSpooler;

// The retry timeout lives under this system key, not under the monitor's own.
const std::string kWindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Gives the UTF-16 bytes of the text. The vector starts zeroed and only the text is copied in, so
// the last two bytes form the terminator: "x" takes 4 bytes, or 2 without it.
std::vector<BYTE> bytesOf(const std::u16string& text, bool terminated = true) {
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

class PortConfiguration : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        // The port goes into the registry before initialize(), and the tests expect it first in
        // the list.
        addRegistryPort("Vantrell.Manual");
        ASSERT_TRUE(initialize());
        // These handles are opened with an empty name, so they stand for no particular port.
        // Commands that work on the handle's own device refuse them.
        admin = open(u"", SERVER_ACCESS_ADMINISTER);
        user = open(u"", SERVER_ACCESS_ENUMERATE);
    }

    HANDLE open(const char16_t* name, ACCESS_MASK access) {
        HANDLE xcv = nullptr;
        EXPECT_TRUE(table->pfnXcvOpenPort(handle, name, access, &xcv));
        return xcv;
    }

    // Runs a command with the input's own size unless one is given.
    DWORD run(HANDLE xcv, const char16_t* command, std::vector<BYTE> input, long inputSize = -1,
              BYTE* output = nullptr, DWORD outputSize = 0) {
        // A value no command reports, so a check of the needed size shows that the command really
        // wrote it.
        needed = 12345;
        const DWORD size =
            inputSize < 0 ? static_cast<DWORD>(input.size()) : static_cast<DWORD>(inputSize);
        // Empty input is passed as a null pointer even when a size is given, so {} with 1000
        // claims 1000 bytes that are not there.
        return table->pfnXcvDataPort(xcv, command, input.empty() ? nullptr : input.data(), size,
                                     output, outputSize, &needed);
    }

    static std::string portsKey() { return std::string(kMonitorKey) + "\\Ports"; }

    HANDLE admin = nullptr;
    HANDLE user = nullptr;
    DWORD needed = 0;
};

TEST_F(PortConfiguration, MonitorUiNamesTheUserInterfaceLibrary) {
    // sizeof of a char16_t literal counts bytes and includes the terminator: 17 units make 34
    // bytes.
    const DWORD size = sizeof(u"spoolgate-ui.dll");
    // The four extra bytes keep their 0xAB only if the command stays within the size it was given.
    std::vector<BYTE> output(size + 4, 0xAB);
    // One byte too few must report the full size and leave the buffer untouched.
    EXPECT_EQ(run(user, u"MonitorUI", {}, 0, output.data(), size - 1), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, size);
    EXPECT_EQ(output[0], 0xAB);
    EXPECT_EQ(run(user, u"MonitorUI", {}, 0, output.data(), size), ERROR_SUCCESS);
    EXPECT_EQ(needed, size);
    EXPECT_EQ(winlayer::toUtf8(reinterpret_cast<const char16_t*>(output.data())),
              "spoolgate-ui.dll");
    EXPECT_EQ(output[size], 0xAB);
}

TEST_F(PortConfiguration, CommandNamesAreCaseSensitiveAndANeededSizeOutputIsRequired) {
    // The real names are "MonitorUI" and "AddPort". An unknown name also sets the needed size to
    // 0, replacing the marker from run().
    for (const char16_t* command : {u"monitorui", u"addport", u"Nothing", u""}) {
        EXPECT_EQ(run(admin, command, bytesOf(u"x")), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(needed, 0u);
    }
    // PortIsValid succeeds below without input or output, so the null size pointer is what fails
    // here.
    EXPECT_EQ(table->pfnXcvDataPort(admin, u"PortIsValid", nullptr, 0, nullptr, 0, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(run(user, u"PortIsValid", {}), ERROR_SUCCESS);
}

TEST_F(PortConfiguration, ChangesNeedAdministerAccessBeforeTheInputIsLookedAt) {
    for (const char16_t* command :
         {u"AddPort", u"DeletePort", u"ConfigureLPTPortCommandOK", u"SetDefaultCommConfig"}) {
        // Both calls also carry a bad size: 3 bytes cut the name off, and 1000 comes with a null
        // pointer. Getting the access error shows that rights are checked first.
        EXPECT_EQ(run(user, command, bytesOf(u"COM9"), 3), ERROR_ACCESS_DENIED);
        EXPECT_EQ(run(user, command, {}, 1000), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.Manual"});
}

TEST_F(PortConfiguration, AddPortTakesOnlyANameOfExactlyTheGivenSize) {
    // 14 characters and the terminator make 30 bytes. The refused cases give 28, 29, 32 and 28
    // bytes, and then a null pointer with the correct 30.
    const std::vector<BYTE> name = bytesOf(u"Vantrell.Added");
    std::vector<BYTE> longer = name;
    // The terminator now sits in the middle with one more character after it, so the name ends
    // before the given size does.
    longer.insert(longer.end(), {'x', 0});
    struct Case {
        std::vector<BYTE> input;
        long size;
    };
    const Case refused[] = {
        {name, static_cast<long>(name.size()) - 2},  // without the terminator
        {name, static_cast<long>(name.size()) - 1},  // short by a byte
        {longer, -1},                                // more than the name
        {bytesOf(u"Vantrell.Added", false), -1},     // no terminator at all
        {{}, 30},                                    // no input
    };
    for (const Case& c : refused) {
        EXPECT_EQ(run(admin, u"AddPort", c.input, c.size), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.Manual"});

    EXPECT_EQ(run(admin, u"AddPort", name), ERROR_SUCCESS);
    EXPECT_EQ(portNames(), (std::vector<std::string>{"Vantrell.Manual", "Vantrell.Added"}));
    // Starts with other text, so that the comparison proves an empty value was read.
    std::string value = "unset";
    EXPECT_TRUE(KeyStore::getString(portsKey(), "Vantrell.Added", &value));
    EXPECT_EQ(value, "");
    // The value is written as the spooler itself, and the caller's identity must be back in place
    // afterwards.
    EXPECT_FALSE(PrintSpooler::revertedToSelf());

    // Ports of this and of other monitors exist already.
    PrintSpooler::addPort("COM1:");
    // Names are compared without regard to case, and against the ports of the whole spooler.
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(u"vantrell.added")), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(u"com1:")), ERROR_ALREADY_EXISTS);
    // The input is properly terminated, so it is the length of 248 characters that is refused,
    // with an error of its own.
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(std::u16string(248, u'n'))), ERROR_INVALID_NAME);
}

TEST_F(PortConfiguration, APortWhoseValueCannotBeStoredIsTakenOffTheListAgain) {
    // Makes the next registry write fail. The port list and the Ports key have to agree, so the
    // new port must not stay listed without its value.
    KeyStore::failNext(KeyStore::Call::SetValue, ERROR_ACCESS_DENIED);
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(u"Vantrell.NotStored")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.Manual"});

    KeyStore::failNext(KeyStore::Call::SetValue, ERROR_ACCESS_DENIED);
    PORT_INFO_1W info{const_cast<char16_t*>(u"Vantrell.NotStoredEither")};
    // Cleared so that the error read below can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(table->pfnAddPortEx(handle, nullptr, 1, reinterpret_cast<BYTE*>(&info), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.Manual"});
    EXPECT_FALSE(PrintSpooler::revertedToSelf());
}

TEST_F(PortConfiguration, AddPortExChecksTheLevelAndTheName) {
    PORT_INFO_1W info{const_cast<char16_t*>(u"Vantrell.Ex")};
    SetLastError(0);
    EXPECT_FALSE(table->pfnAddPortEx(handle, nullptr, 2, reinterpret_cast<BYTE*>(&info), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    EXPECT_TRUE(table->pfnAddPortEx(handle, nullptr, 1, reinterpret_cast<BYTE*>(&info), nullptr));
    // This level gets ERROR_INVALID_PARAMETER, not the ERROR_INVALID_LEVEL that level 2 gets. The
    // port is already on the list by now.
    EXPECT_FALSE(
        table->pfnAddPortEx(handle, nullptr, 0xFFFFFFFF, reinterpret_cast<BYTE*>(&info), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    PORT_INFO_1W none{nullptr};
    EXPECT_FALSE(table->pfnAddPortEx(handle, nullptr, 1, reinterpret_cast<BYTE*>(&none), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(portNames(), (std::vector<std::string>{"Vantrell.Manual", "Vantrell.Ex"}));
    // With a null target, the call only tells whether the value exists.
    EXPECT_TRUE(KeyStore::getString(portsKey(), "Vantrell.Ex", nullptr));
}

TEST_F(PortConfiguration, DeletePortRemovesTheFirstPortOfTheNameAndItsValue) {
    EXPECT_EQ(run(admin, u"DeletePort", bytesOf(u"Vantrell.Missing")), ERROR_FILE_NOT_FOUND);
    // The name matches an existing port, but without its terminator the input is refused and the
    // port stays for the next step.
    EXPECT_EQ(run(admin, u"DeletePort", bytesOf(u"Vantrell.Manual", false)),
              ERROR_INVALID_PARAMETER);
    // The case differs from the stored name, yet both the list entry and the value
    // "Vantrell.Manual" must go.
    EXPECT_EQ(run(admin, u"DeletePort", bytesOf(u"VANTRELL.manual")), ERROR_SUCCESS);
    EXPECT_TRUE(portNames().empty());
    EXPECT_FALSE(KeyStore::getString(portsKey(), "Vantrell.Manual", nullptr));
}

TEST_F(PortConfiguration, ADeletedDevicePortComesBackWithTheNextDeviceChange) {
    plugPrinter("USB\\VID_23C1&PID_B016\\SERIAL1");
    const std::string device = devicePortName("USB\\VID_23C1&PID_B016\\SERIAL1");
    EXPECT_EQ(run(admin, u"DeletePort", bytesOf(winlayer::toUtf16(device))), ERROR_SUCCESS);
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.Manual"});
    // Plugging in a second printer causes a device change. The first is still attached, so its
    // deleted port must be listed again under the same name.
    plugPrinter("USB\\VID_23C1&PID_B016\\SERIAL2");
    const std::vector<std::string> names = portNames();
    // Only the first printer's port is looked for, because the list holds others as well.
    EXPECT_NE(std::find(names.begin(), names.end(), device), names.end());
}

TEST_F(PortConfiguration, PortExistsAsksTheWholeSpooler) {
    PrintSpooler::addPort("LPT1:");
    // Starts at neither 0 nor 1, so either answer has to be written by the command.
    DWORD answer = 7;
    BYTE* out = reinterpret_cast<BYTE*>(&answer);
    // The answer is a DWORD, so 3 bytes are one too few and the needed size is 4.
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"LPT1:"), -1, out, 3), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"lpt1:"), -1, out, 4), ERROR_SUCCESS);
    EXPECT_EQ(answer, 1u);
    // The monitor's own ports are found too, since the spooler was given its table.
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"vantrell.MANUAL"), -1, out, 4), ERROR_SUCCESS);
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"Vantrell.Other"), -1, out, 4), ERROR_SUCCESS);
    EXPECT_EQ(answer, 0u);
    // A name that does not end within the given size is not read past it.
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"LPT1:"), 4, out, 4), ERROR_INVALID_PARAMETER);
    // A spooler that cannot list its ports: the name is taken.
    PrintSpooler::failNext(PrintSpooler::Call::EnumPorts, ERROR_ACCESS_DENIED);
    EXPECT_EQ(run(user, u"PortExists", bytesOf(u"Vantrell.Other"), -1, out, 4), ERROR_SUCCESS);
    EXPECT_EQ(answer, 1u);
}

TEST_F(PortConfiguration, TheRetryTimeoutIsReadWithItsDefault) {
    struct Case {
        const char* value;  // null: no value
        DWORD type;
        DWORD seconds;
    };
    // The default of 45 applies when the value is absent, is not a number, or has a type other
    // than REG_SZ, even if its bytes would read as 90.
    const Case cases[] = {
        {nullptr, REG_SZ, 45},
        {"abc", REG_SZ, 45},
        {"90", REG_SZ, 90},
        {"1234567890", REG_SZ, 1234567890},  // more than the first buffer holds
        {"90", REG_BINARY, 45},
        {"", REG_SZ, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        // Removed each time, so that the case without a value does not see the one before it.
        KeyStore::removeValue(kWindowsKey, "TransmissionRetryTimeout");
        if (c.value) {
            // Registry strings are stored as UTF-16 with their terminator: "90" takes 6 bytes and
            // the ten-digit value 22.
            std::vector<BYTE> bytes = bytesOf(winlayer::toUtf16(c.value));
            KeyStore::putValue(kWindowsKey, "TransmissionRetryTimeout", c.type,
                               std::string(bytes.begin(), bytes.end()));
        }
        DWORD seconds = 0;
        EXPECT_EQ(
            run(user, u"GetTransmissionRetryTimeout", {}, 0, reinterpret_cast<BYTE*>(&seconds), 4),
            ERROR_SUCCESS);
        EXPECT_EQ(needed, 4u);
        EXPECT_EQ(seconds, c.seconds);
    }
    DWORD seconds = 0;
    EXPECT_EQ(
        run(user, u"GetTransmissionRetryTimeout", {}, 0, reinterpret_cast<BYTE*>(&seconds), 3),
        ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 4u);
}

TEST_F(PortConfiguration, TheRetryTimeoutIsWrittenAsTheSpoolerAndReadBack) {
    // The key does not exist yet, and the command reports that instead of creating it.
    EXPECT_EQ(run(admin, u"ConfigureLPTPortCommandOK", bytesOf(u"60")), ERROR_FILE_NOT_FOUND);
    // Storing an unrelated value creates the key, so the write below can succeed.
    KeyStore::putString(kWindowsKey, "Other", "kept");
    EXPECT_EQ(run(admin, u"ConfigureLPTPortCommandOK", bytesOf(u"60", false)),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(run(admin, u"ConfigureLPTPortCommandOK", bytesOf(u"60")), ERROR_SUCCESS);
    EXPECT_FALSE(PrintSpooler::revertedToSelf());
    std::string value;
    EXPECT_TRUE(KeyStore::getString(kWindowsKey, "TransmissionRetryTimeout", &value));
    EXPECT_EQ(value, "60");
    DWORD seconds = 0;
    EXPECT_EQ(
        run(user, u"GetTransmissionRetryTimeout", {}, 0, reinterpret_cast<BYTE*>(&seconds), 4),
        ERROR_SUCCESS);
    EXPECT_EQ(seconds, 60u);
    // If the switch to the spooler's identity fails, the command returns that error.
    PrintSpooler::failNext(PrintSpooler::Call::Revert, ERROR_ACCESS_DENIED);
    EXPECT_EQ(run(admin, u"ConfigureLPTPortCommandOK", bytesOf(u"70")), ERROR_ACCESS_DENIED);
}

TEST_F(PortConfiguration, SetDefaultCommConfigBelievesTheStructureOnlyWithinTheGivenSize) {
    winlayer::CommConfigStore::addDevice("COM1");
    // The device is taken from the handle's name, here "COM1:" with a colon, while the store knows
    // it as "COM1".
    HANDLE serial = open(u"COM1:", SERVER_ACCESS_ADMINISTER);
    // 16 bytes longer than the structure, so the claimed size and the given size can be varied
    // separately.
    std::vector<BYTE> config(sizeof(COMMCONFIG) + 16, 0);
    // The structure's own size field comes first, so it is written at the start of the buffer.
    auto setSize = [&config](DWORD size) { std::memcpy(config.data(), &size, sizeof size); };
    // Differs from the 9600 a new device starts with, so finding it in the store proves the write.
    const DWORD baud = 115200;
    std::memcpy(config.data() + offsetof(COMMCONFIG, dcb) + offsetof(DCB, BaudRate), &baud,
                sizeof baud);
    struct Case {
        DWORD claimed;  // the structure's own size field
        long given;     // the size passed
    };
    // The claimed size must cover the whole structure and must not exceed the bytes given. With a
    // structure of 52 bytes, the pairs are 52 in 51, 68 in 52, about two billion in 68, and 48 in
    // 52.
    const Case refused[] = {
        {sizeof(COMMCONFIG), sizeof(COMMCONFIG) - 1},    // short
        {sizeof(COMMCONFIG) + 16, sizeof(COMMCONFIG)},   // claims more than given
        {0x7FFFFFFF, static_cast<long>(config.size())},  // lies wildly
        {sizeof(COMMCONFIG) - 4, sizeof(COMMCONFIG)},    // smaller than the structure
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.claimed);
        setSize(c.claimed);
        EXPECT_EQ(run(serial, u"SetDefaultCommConfig", config, c.given), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(winlayer::CommConfigStore::stored("COM1").size(), sizeof(COMMCONFIG));
    setSize(sizeof(COMMCONFIG));
    // All 68 bytes are passed but only 52 are claimed, and only those 52 may be stored.
    EXPECT_EQ(run(serial, u"SetDefaultCommConfig", config), ERROR_SUCCESS);
    const std::string stored = winlayer::CommConfigStore::stored("COM1");
    ASSERT_EQ(stored.size(), sizeof(COMMCONFIG));
    DWORD storedBaud = 0;
    std::memcpy(&storedBaud, stored.data() + offsetof(COMMCONFIG, dcb) + offsetof(DCB, BaudRate),
                sizeof storedBaud);
    EXPECT_EQ(storedBaud, baud);
    EXPECT_FALSE(PrintSpooler::revertedToSelf());

    // Only names of serial devices ("COM1:") reach the device.
    EXPECT_EQ(run(open(u"COM1", SERVER_ACCESS_ADMINISTER), u"SetDefaultCommConfig", config),
              ERROR_INVALID_PARAMETER);
    // This handle was opened with an empty name, so it leads to no serial device.
    EXPECT_EQ(run(admin, u"SetDefaultCommConfig", config), ERROR_INVALID_PARAMETER);
    // The name has the right form, but no such device was added, hence the different error.
    EXPECT_EQ(run(open(u"COM7:", SERVER_ACCESS_ADMINISTER), u"SetDefaultCommConfig", config),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(PortConfiguration, GetDefaultCommConfigNeedsRoomForTheStructure) {
    winlayer::CommConfigStore::addDevice("COM1");
    std::vector<BYTE> output(64, 0);
    // Here the device name comes as input, without a colon, so any handle will do. One byte less
    // than the 52 of the structure is refused.
    EXPECT_EQ(run(user, u"GetDefaultCommConfig", bytesOf(u"COM1"), -1, output.data(), 51),
              ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 52u);
    // Four bytes cover only "CO", so no terminator lies within the given size.
    EXPECT_EQ(run(user, u"GetDefaultCommConfig", bytesOf(u"COM1"), 4, output.data(), 52),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(run(user, u"GetDefaultCommConfig", bytesOf(u"COM1"), -1, output.data(), 52),
              ERROR_SUCCESS);
    COMMCONFIG config;
    std::memcpy(&config, output.data(), sizeof config);
    // Nothing was stored for this device, so these are the settings it was added with.
    EXPECT_EQ(config.dwProviderSubType, PST_RS232);
    EXPECT_EQ(config.dcb.BaudRate, 9600u);
    EXPECT_EQ(run(user, u"GetDefaultCommConfig", bytesOf(u"COM9"), -1, output.data(), 52),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(PortConfiguration, HandlesStayUsableAfterFailedCommandsAndCloseOnce) {
    // A size of 1 cannot hold even one UTF-16 unit. The same handle must still work for the next
    // command.
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(u"x"), 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(run(admin, u"AddPort", bytesOf(u"Vantrell.After")), ERROR_SUCCESS);
    // A null name is accepted just like an empty one.
    HANDLE extra = open(nullptr, SERVER_ACCESS_ADMINISTER);
    EXPECT_TRUE(table->pfnXcvClosePort(extra));
    EXPECT_TRUE(table->pfnXcvClosePort(user));
    EXPECT_TRUE(table->pfnXcvClosePort(admin));
    // Closing a null handle counts as success.
    EXPECT_TRUE(table->pfnXcvClosePort(nullptr));
    HANDLE xcv = reinterpret_cast<HANDLE>(1);
    // Without a place for the handle the open fails; with one, even an access mask of 0 is enough.
    EXPECT_FALSE(table->pfnXcvOpenPort(handle, u"x", 0, nullptr));
    EXPECT_TRUE(table->pfnXcvOpenPort(handle, u"x", 0, &xcv));
}

}  // namespace
