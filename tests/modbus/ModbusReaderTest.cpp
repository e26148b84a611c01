/*
 * Sends requests to the Modbus reader over simulated buses and checks what its callback hands
 * back. Submit returns before the answers exist; they arrive on another thread and are gathered in
 * Results, whose mutex guards both the list and the set of thread ids. The test thread blocks in
 * WaitFor until enough answers have come and then judges a copy. Results is declared ahead of the
 * reader or the ports in both tests, so it outlives the callbacks that hold a reference to it.
 */
#include "modbus/ModbusReader.h"

#include "SimulatedBus.h"
#include "modbus/ModbusPorts.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// What the callbacks delivered, from whichever thread.
class Results
{
public:
    void Add(const ModbusReader::Result& result)
    {
        std::lock_guard lock(m_mutex);
        m_results.push_back(result);
        m_threads.insert(std::this_thread::get_id());
        m_added.notify_all();
    }

    // Returns false after ten seconds, so a lost answer fails the test instead of hanging it. The
    // predicate is also checked before the first sleep, so answers that came before the call
    // count.
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_added.wait_for(lock, std::chrono::seconds(10), [&] { return m_results.size() >= count; });
    }

    // Hands out a copy, so the caller can walk through it without holding the lock.
    std::vector<ModbusReader::Result> Get()
    {
        std::lock_guard lock(m_mutex);
        return m_results;
    }

    std::set<std::thread::id> Threads()
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::vector<ModbusReader::Result> m_results;
    std::set<std::thread::id> m_threads;
};

// Whatever is not set here keeps its default; the tests rely on that to get a humidity reading,
// and ask for an identity explicitly.
ModbusReader::Request Reading(int index, int slave)
{
    ModbusReader::Request request;
    request.index = index;
    request.settings.Slave = slave;
    return request;
}

TEST(ModbusReaderTest, ReadsTheDevicesOfOnePortInTurnOnAThreadOfItsOwn)
{
    SimulatedBus sim({"2:1", "3:2"});
    ASSERT_TRUE(sim.IsOk());
    Results results;
    {
        // The inner block destroys the reader before the results are judged.
        ModbusReader reader(sim.BusPath(), [&](const ModbusReader::Result& result) { results.Add(result); });
        ModbusReader::Request identity = Reading(4, 3);
        identity.what = ModbusReader::Request::IDENTITY;
        reader.Submit({Reading(0, 2), Reading(1, 3), identity});
        // A second batch for the same port must queue behind the first: the expected order of
        // indexes is 0, 1, 4, 2.
        reader.Submit({Reading(2, 9)});
        ASSERT_TRUE(results.WaitFor(4));
    }
    const std::vector<ModbusReader::Result> all = results.Get();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].request.index, 0);
    // The probe "2:1" has address 2 and offset 1, so it reads 40 + 1 = 41; "3:2" reads 42.
    EXPECT_NEAR(all[0].reading.humidity, SimulatedBus::kHumidity + 1, 1e-4);
    EXPECT_EQ(all[1].request.index, 1);
    EXPECT_NEAR(all[1].reading.humidity, SimulatedBus::kHumidity + 2, 1e-4);
    EXPECT_EQ(all[2].request.index, 4);
    EXPECT_TRUE(all[2].identity.ok);
    EXPECT_EQ(all[2].identity.product, "MB-RH 3");
    // No device has address 9.
    EXPECT_EQ(all[3].request.index, 2);
    EXPECT_EQ(all[3].reading.error, "keine Antwort");
    EXPECT_EQ(results.Threads().size(), 1u);
    EXPECT_EQ(results.Threads().count(std::this_thread::get_id()), 0u);
}

TEST(ModbusReaderTest, EachPortHasItsOwnThreadAndCaseDoesNotMatter)
{
    SimulatedBus first({"1"});
    SimulatedBus second({"1:5"});
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    wxStringInputStream ini("[SerialDevices]\nCOM3=" + first.BusPath() + "\nCOM4=" + second.BusPath() + "\n");
    wxFileConfig config(ini);
    Results results;
    ModbusPorts ports(SerialDeviceMap::Read(&config), [&](const ModbusReader::Result& result) { results.Add(result); });
    ports.Submit("COM3", {Reading(0, 1)});
    ports.Submit("COM4", {Reading(1, 1)});
    // The lower-case name must reach the thread of COM3, so three requests leave two thread ids.
    ports.Submit("com3", {Reading(2, 1)});
    ASSERT_TRUE(results.WaitFor(3));
    ports.Close();
    // The two ports answer independently and their order is open, so the readings are sorted by
    // request index first.
    double byIndex[3] = {};
    for (const ModbusReader::Result& result : results.Get()) {
        ASSERT_TRUE(result.reading.ok) << result.reading.error;
        byIndex[result.request.index] = result.reading.humidity;
    }
    EXPECT_NEAR(byIndex[0], SimulatedBus::kHumidity, 1e-4);
    // The probe on the second bus has the same address 1 but offset 5: 45 instead of 40 shows
    // which bus answered.
    EXPECT_NEAR(byIndex[1], SimulatedBus::kHumidity + 5, 1e-4);
    EXPECT_NEAR(byIndex[2], SimulatedBus::kHumidity, 1e-4);
    EXPECT_EQ(results.Threads().size(), 2u);
}

} // namespace
