// The HID services over the kernel's hidraw nodes.
//
// A hidraw node is one HID device whose report descriptor may hold several
// top-level collections; each collection is presented as an interface of its
// own, with the path "<devnode>#colNN" (NN counting from 01). Identifiers and
// descriptors are read from sysfs, so nothing is opened to enumerate; only a
// node of the mouse whose descriptor sysfs does not show is opened to ask the
// kernel for it. Reads of a collection on a shared node skip the reports of
// the other collections.
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "device/hid/HidId.h"
#include "device/hid/HidServices.h"
#include "device/hid/ReportDescriptor.h"
#include "state/Log.h"

namespace {

constexpr std::size_t kMaxDescriptor = HID_MAX_DESCRIPTOR_SIZE;
constexpr std::size_t kMaxRawReport = 16384; // the kernel's largest hidraw report

// An open file descriptor, closed with its last user.
struct OpenNode {
    int fd = -1;
    int wakeFd = -1; // written when the handle is closed
    bool usesReportIds = false;
    bool shared = false;                 // the node carries other collections too
    std::vector<uint8_t> inputReportIds; // this collection's
    std::string devnode;
    std::mutex sendMutex;
    bool sendFailing = false; // under sendMutex
    ~OpenNode() {
        if (fd >= 0)
            ::close(fd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
};

// What the enumeration learnt about one node.
struct NodeInfo {
    ParsedReportDescriptor descriptor;
    std::vector<std::string> paths; // one per top-level collection
};

std::string CollectionPath(const std::string& devnode, std::size_t index) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "#col%02zu", index + 1);
    return devnode + suffix;
}

// Splits "<devnode>#colNN" into the node and the collection index.
bool SplitPath(const std::string& path, std::string& devnode, std::size_t& index) {
    const auto hash = path.rfind("#col");
    if (hash == std::string::npos || hash + 4 >= path.size())
        return false;
    std::size_t n = 0;
    for (std::size_t i = hash + 4; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9' || n > 10000)
            return false;
        n = n * 10 + static_cast<std::size_t>(path[i] - '0');
    }
    if (n == 0)
        return false;
    devnode = path.substr(0, hash);
    index = n - 1;
    return true;
}

std::vector<uint8_t> ReadDescriptorFromSysfs(const char* hidSyspath) {
    std::vector<uint8_t> bytes;
    if (!hidSyspath)
        return bytes;
    const std::string file = std::string(hidSyspath) + "/report_descriptor";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    bytes.resize(kMaxDescriptor + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(std::min(got, kMaxDescriptor));
    return bytes;
}

std::vector<uint8_t> ReadDescriptorFromNode(const char* devnode) {
    std::vector<uint8_t> bytes;
    const int fd = ::open(devnode, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    int size = 0;
    hidraw_report_descriptor desc{};
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 &&
        static_cast<std::size_t>(size) <= kMaxDescriptor) {
        desc.size = static_cast<uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &desc) == 0)
            bytes.assign(desc.value, desc.value + size);
    }
    ::close(fd);
    return bytes;
}

class HidrawServices final : public HidServices {
public:
    explicit HidrawServices(HidrawTarget target)
        : target_(std::move(target)), cancelFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~HidrawServices() override {
        if (monitorThread_.joinable()) {
            Signal(stopFd_);
            monitorThread_.join();
        }
        if (stopFd_ >= 0)
            ::close(stopFd_);
        if (cancelFd_ >= 0)
            ::close(cancelFd_);
    }

    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override {
        std::vector<std::optional<HidInterface>> list;
        udev* u = udev_new();
        if (!u)
            return list;
        udev_enumerate* e = udev_enumerate_new(u);
        if (e && udev_enumerate_add_match_subsystem(e, "hidraw") >= 0 &&
            udev_enumerate_scan_devices(e) >= 0) {
            udev_list_entry* entry;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
                udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
                AppendInterfaces(dev, list);
                if (dev)
                    udev_device_unref(dev);
            }
        }
        if (e)
            udev_enumerate_unref(e);
        udev_unref(u);
        return list;
    }

    HidHandle Open(const std::string& path, HidAccess access) override {
        std::string devnode;
        std::size_t index = 0;
        if (!SplitPath(path, devnode, index))
            return kNoHandle;
        auto node = std::make_shared<OpenNode>();
        node->devnode = devnode;
        {
            // Only nodes the enumeration found are opened.
            std::lock_guard lock(mutex_);
            auto it = nodes_.find(devnode);
            if (it == nodes_.end() || index >= it->second.descriptor.collections.size())
                return kNoHandle;
            const auto& desc = it->second.descriptor;
            node->usesReportIds = desc.usesReportIds;
            node->shared = desc.collections.size() > 1;
            node->inputReportIds = desc.collections[index].inputReportIds;
        }
        const int flags = (access == HidAccess::Write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
        node->fd = ::open(devnode.c_str(), flags);
        if (node->fd < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM)
                accessDenied_.store(true, std::memory_order_relaxed);
            LogOpenFailureOnce(devnode, error);
            return kNoHandle;
        }
        node->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (node->wakeFd < 0)
            return kNoHandle;
        std::lock_guard lock(mutex_);
        const HidHandle h = nextHandle_++;
        handles_[h] = std::move(node);
        return h;
    }

    void Close(HidHandle handle) override {
        std::shared_ptr<OpenNode> node;
        {
            std::lock_guard lock(mutex_);
            auto it = handles_.find(handle);
            if (it == handles_.end())
                return;
            node = std::move(it->second);
            handles_.erase(it);
        }
        Signal(node->wakeFd); // a reader still holding it wakes and lets go
    }

    bool SendFeatureReport(HidHandle handle, std::span<const uint8_t> report) override {
        auto node = Find(handle);
        if (!node || report.empty() || report.size() > kMaxRawReport)
            return false;
        std::vector<uint8_t> buf(report.begin(), report.end());
        std::lock_guard lock(node->sendMutex);
        const bool sent = ::ioctl(node->fd, HIDIOCSFEATURE(buf.size()), buf.data()) >= 0;
        // Said once per run of failures: a mouse that refuses every report
        // would otherwise fill the log at the macro's pace.
        if (!sent && !node->sendFailing)
            LogWarning(LogTopic::Device,
                       WithErrno("feature report " + HexBytes(report) + " refused by " + node->devnode, errno));
        node->sendFailing = !sent;
        return sent;
    }

    bool AccessDenied() const override { return accessDenied_.load(std::memory_order_relaxed); }

    int ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) override {
        auto node = Find(handle);
        if (!node)
            return -1;
        std::vector<uint8_t> raw(kMaxRawReport + 1);
        for (;;) {
            if (cancelled_.load(std::memory_order_acquire))
                return -1;
            pollfd fds[3] = {
                {node->fd, POLLIN, 0}, {cancelFd_, POLLIN, 0}, {node->wakeFd, POLLIN, 0}};
            const int r = ::poll(fds, 3, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 || fds[1].revents || fds[2].revents)
                return -1;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return -1; // the device is gone
            // Without report identifiers the kernel gives the bare report;
            // the host's form puts a zero identifier byte before it.
            const std::size_t skip = node->usesReportIds ? 0 : 1;
            raw[0] = 0;
            // readv rather than read: a layer that interposes read() to
            // emulate devices (umockdev does) would otherwise be asked first,
            // a round trip between the wake-up and the report each time.
            iovec into{raw.data() + skip, raw.size() - skip};
            const ssize_t n = ::readv(node->fd, &into, 1);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return -1;
            const std::size_t length = static_cast<std::size_t>(n) + skip;
            if (node->shared && node->usesReportIds &&
                std::find(node->inputReportIds.begin(), node->inputReportIds.end(), raw[0]) ==
                    node->inputReportIds.end())
                continue; // another collection's report
            const std::size_t copied = std::min(length, buffer.size());
            std::copy_n(raw.begin(), copied, buffer.begin());
            return static_cast<int>(copied);
        }
    }

    void CancelReads() override {
        cancelled_.store(true, std::memory_order_release);
        Signal(cancelFd_);
    }

    void SetNoticeHandler(HidNoticeHandler handler) override {
        std::lock_guard delivering(deliverMutex_);
        std::vector<std::pair<HidNoticeKind, std::string>> waiting;
        {
            std::lock_guard lock(mutex_);
            handler_ = std::move(handler);
            if (!handler_ || handlerSet_)
                return;
            handlerSet_ = true;
            waiting.swap(waiting_);
        }
        for (const auto& [kind, path] : waiting)
            handler_(kind, path);
    }

    void RegisterForNotices() override {
        std::lock_guard lock(mutex_);
        if (monitorThread_.joinable())
            return;
        stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (stopFd_ < 0)
            return;
        // The monitor is set up before the thread starts, so no event that
        // happens after this call is missed.
        udev* u = udev_new();
        udev_monitor* m = u ? udev_monitor_new_from_netlink(u, "udev") : nullptr;
        if (!m || udev_monitor_filter_add_match_subsystem_devtype(m, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(m) < 0) {
            if (m)
                udev_monitor_unref(m);
            if (u)
                udev_unref(u);
            return;
        }
        monitorThread_ = std::thread([this, u, m] {
            MonitorLoop(m);
            udev_monitor_unref(m);
            udev_unref(u);
        });
    }

private:
    // A node that cannot be opened is said once, whatever the number of
    // searches that try it.
    void LogOpenFailureOnce(const std::string& devnode, int error) {
        {
            std::lock_guard lock(mutex_);
            if (!openFailuresLogged_.insert(devnode).second)
                return;
        }
        std::string message = WithErrno("cannot open " + devnode, error);
        if ((error == EACCES || error == EPERM) && !target_.accessDeniedHint.empty())
            message += "; " + target_.accessDeniedHint;
        LogWarning(LogTopic::Device, message);
    }

    static void Signal(int fd) {
        const uint64_t one = 1;
        if (fd >= 0 && ::write(fd, &one, sizeof one) < 0) {
            // An eventfd counter that is already huge stays readable anyway.
        }
    }

    std::shared_ptr<OpenNode> Find(HidHandle handle) {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(handle);
        return it == handles_.end() ? nullptr : it->second;
    }

    // The interfaces of one hidraw device, appended to `list`, and what was
    // learnt about its node. A device that vanished has no node: a gap.
    void AppendInterfaces(udev_device* dev, std::vector<std::optional<HidInterface>>& list) {
        const char* devnodeC = dev ? udev_device_get_devnode(dev) : nullptr;
        if (!devnodeC) {
            list.emplace_back(std::nullopt);
            return;
        }
        const std::string devnode = devnodeC;
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
        const char* hidId = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
        const auto attributes = hidId ? ParseHidId(hidId) : std::nullopt;

        NodeInfo info;
        if (hid) {
            auto bytes = ReadDescriptorFromSysfs(udev_device_get_syspath(hid));
            // Only the mouse's own node is ever opened, and only when sysfs
            // does not show its descriptor.
            if (bytes.empty() && attributes && attributes->vendorId == target_.device.vendorId &&
                attributes->productId == target_.device.productId)
                bytes = ReadDescriptorFromNode(devnodeC);
            info.descriptor = ParseReportDescriptor(bytes);
        }
        if (info.descriptor.collections.empty()) {
            // Nothing usable: the interface fails every collection test.
            list.emplace_back(HidInterface{CollectionPath(devnode, 0), attributes, std::nullopt});
            info.paths.push_back(CollectionPath(devnode, 0));
        }
        for (std::size_t c = 0; c < info.descriptor.collections.size(); ++c) {
            const TopLevelCollection& t = info.descriptor.collections[c];
            HidInterface itf{CollectionPath(devnode, c), attributes,
                             HidCaps{t.usagePage, t.usage, t.inputReportByteLength,
                                     t.outputReportByteLength, t.featureReportByteLength}};
            info.paths.push_back(itf.path);
            list.emplace_back(std::move(itf));
        }
        std::lock_guard lock(mutex_);
        nodes_[devnode] = std::move(info);
    }

    void MonitorLoop(udev_monitor* m) {
        for (;;) {
            pollfd fds[2] = {{udev_monitor_get_fd(m), POLLIN, 0}, {stopFd_, POLLIN, 0}};
            const int r = ::poll(fds, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 || fds[1].revents)
                return;
            udev_device* dev = udev_monitor_receive_device(m);
            if (!dev)
                continue;
            const char* action = udev_device_get_action(dev);
            const char* devnode = udev_device_get_devnode(dev);
            if (action && devnode) {
                // A node already known is not announced again, and only a
                // known node's removal is; so an event delivered twice makes
                // one notice.
                if (std::strcmp(action, "add") == 0 && !Knows(devnode)) {
                    std::vector<std::optional<HidInterface>> added;
                    AppendInterfaces(dev, added);
                    for (const auto& itf : added)
                        if (itf)
                            Deliver(HidNoticeKind::Arrival, itf->path);
                } else if (std::strcmp(action, "remove") == 0) {
                    for (const auto& path : ForgetNode(devnode))
                        Deliver(HidNoticeKind::Removal, path);
                }
            }
            udev_device_unref(dev);
        }
    }

    bool Knows(const std::string& devnode) {
        std::lock_guard lock(mutex_);
        return nodes_.count(devnode) != 0;
    }

    // The interface paths of a node that has gone; none for a node that was
    // never enumerated or is already gone.
    std::vector<std::string> ForgetNode(const std::string& devnode) {
        std::lock_guard lock(mutex_);
        auto it = nodes_.find(devnode);
        if (it == nodes_.end())
            return {};
        auto paths = std::move(it->second.paths);
        nodes_.erase(it);
        return paths;
    }

    // Notices keep their order: a handler being set hands it the waiting
    // ones before any later notice.
    void Deliver(HidNoticeKind kind, const std::string& path) {
        std::lock_guard delivering(deliverMutex_);
        HidNoticeHandler handler;
        {
            std::lock_guard lock(mutex_);
            if (!handlerSet_) {
                waiting_.emplace_back(kind, path);
                return;
            }
            handler = handler_;
        }
        if (handler)
            handler(kind, path);
    }

    std::mutex mutex_;
    std::map<std::string, NodeInfo> nodes_;
    std::map<HidHandle, std::shared_ptr<OpenNode>> handles_;
    const HidrawTarget target_;
    std::set<std::string> openFailuresLogged_;
    HidHandle nextHandle_ = 1;
    HidNoticeHandler handler_;
    bool handlerSet_ = false; // once: notices wait for the first handler
    std::vector<std::pair<HidNoticeKind, std::string>> waiting_;
    std::mutex deliverMutex_; // held while a notice is handed over

    const int cancelFd_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> accessDenied_{false};
    int stopFd_ = -1;
    std::thread monitorThread_;
};

} // namespace

std::unique_ptr<HidServices> CreateHidrawServices(HidrawTarget target) {
    return std::make_unique<HidrawServices>(std::move(target));
}
