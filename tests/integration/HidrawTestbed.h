#pragma once
// A umockdev testbed that carries emulated hidraw devices: the sysfs chain
// (a "hid" device with HID_ID and report_descriptor, a "hidraw" child with
// its node), a pty behind each node so that reads and poll() behave like the
// kernel's, and an ioctl handler that answers the descriptor requests and
// records every feature report. Needs the umockdev preload library.
#include <glib.h>
#include <umockdev.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FakeNode {
    std::string devnode; // "/dev/hidrawN"
    std::string syspath; // of the hidraw device
    std::vector<uint8_t> descriptor;
    bool descriptorInSysfs = true;
    bool ioctlsFail = false;
    int master = -1; // the test's end of the pty
    int slave = -1;  // kept open so the node stays usable between opens

    std::mutex mutex;
    std::vector<std::vector<uint8_t>> features; // every HIDIOCSFEATURE, in order
    // Called with each feature report as it arrives (on the testbed's thread).
    std::function<void(const std::vector<uint8_t>&)> onFeature;
    int opens = 0;
};

struct HidDeviceSpec {
    std::string name;  // of the hid device, e.g. "0003:18F8:1286.0001"
    std::string hidId; // e.g. "0003:000018F8:00001286"
    std::vector<uint8_t> descriptor;
    bool hasNode = true; // false: a hidraw device without a node
    bool descriptorInSysfs = true;
    bool ioctlsFail = false;
};

class HidrawTestbed {
public:
    HidrawTestbed();
    ~HidrawTestbed();

    // Adds a hid device and its hidraw child; returns the node (nullptr for
    // a device without one).
    FakeNode* Add(const HidDeviceSpec& spec);

    // Sends a uevent ("add", "remove") for a node's hidraw device.
    void Uevent(const FakeNode& node, const char* action);
    // Unplugs a node's device as the kernel does: the node and the sysfs
    // device go, then the "remove" uevent. A handle already open keeps
    // working, as a closed pty would not fail it at once either.
    void Remove(const FakeNode& node);

    // Writes one input report into the node. A pty is a stream: to keep
    // report boundaries as hidraw does, inject a report only when the one
    // before has been taken.
    void Inject(FakeNode& node, const std::vector<uint8_t>& report);
    // Waits until at least `bytes` bytes wait in the node to be read.
    void WaitUntilWaiting(FakeNode& node, int bytes);
    // Waits until the program has read everything waiting in the node.
    void WaitUntilTaken(FakeNode& node);

private:
    // Runs `work` on the loop's thread, where the ioctl handlers live.
    void InLoop(const std::function<void()>& work);

    UMockdevTestbed* testbed_ = nullptr;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread loopThread_;
    std::vector<std::unique_ptr<FakeNode>> nodes_;
    int nextMinor_ = 0;
};
