/*
 * Builds fake hidraw devices out of umockdev sysfs entries and ptys, so that code under test can
 * open, read and send ioctls to them. Add() creates the sysfs pair, the pty and an ioctl handler,
 * and stores the FakeNode that the handler points back to. Input reports go from Inject() through
 * the pty's master to its slave, which the program opens; ioctls go over umockdev's socket to
 * HandleIoctl() on the loop thread. That thread and the test share the FakeNode, whose mutex
 * guards the recorded features and the open count. Nodes live until the destructor has stopped the
 * loop.
 */
#include "HidrawTestbed.h"

#include <linux/hidraw.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

namespace {

// The ioctl handler: a UMockdevIoctlBase subclass that knows its node.
struct FakeIoctl {
    // Must stay the first member: GObject hands out a pointer to the parent, and the casts in
    // HandleIoctl() and Add() take it for a FakeIoctl.
    UMockdevIoctlBase parent;
    // Borrowed; the testbed's nodes_ owns it.
    FakeNode* node;
};
struct FakeIoctlClass {
    UMockdevIoctlBaseClass parent;
};

void Complete(UMockdevIoctlClient* client, long result, int err) {
    umockdev_ioctl_client_complete(client, result, err);
}

// Copies `bytes` into the client's buffer behind the ioctl argument.
bool Answer(UMockdevIoctlClient* client, const void* bytes, std::size_t size) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    GError* error = nullptr;
    // The ioctl argument is a pointer in the client's process; resolving it gives access to the
    // `size` bytes it points to.
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, size, &error);
    if (!data) {
        g_clear_error(&error);
        return false;
    }
    umockdev_ioctl_data_update(data, 0, static_cast<guint8*>(const_cast<void*>(bytes)),
                               static_cast<gint>(size));
    umockdev_ioctl_data_unref(data);
    return true;
}

// Runs on the loop thread while the client is blocked in its ioctl. Each path completes the
// request exactly once, since the client waits for that answer.
gboolean HandleIoctl(UMockdevIoctlBase* self, UMockdevIoctlClient* client) {
    FakeNode* node = reinterpret_cast<FakeIoctl*>(self)->node;
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (node->ioctlsFail) {
        Complete(client, -1, EIO);
        return TRUE;
    }
    if (request == HIDIOCGRDESCSIZE) {
        const int size = static_cast<int>(node->descriptor.size());
        Complete(client, Answer(client, &size, sizeof size) ? 0 : -1, 0);
    } else if (request == HIDIOCGRDESC) {
        hidraw_report_descriptor d{};
        d.size = static_cast<uint32_t>(node->descriptor.size());
        std::memcpy(d.value, node->descriptor.data(), node->descriptor.size());
        Complete(client, Answer(client, &d, sizeof d) ? 0 : -1, 0);
    } else if (request == HIDIOCGRAWINFO) {
        // Bus type, vendor and product are the same for each node, whatever hidId its spec gave.
        hidraw_devinfo info{3, static_cast<int16_t>(0x18F8), static_cast<int16_t>(0x1286)};
        Complete(client, Answer(client, &info, sizeof info) ? 0 : -1, 0);
    } else if (_IOC_TYPE(request) == 'H' && _IOC_NR(request) == 0x06) { // HIDIOCSFEATURE(len)
        // The request number carries the buffer length, so type and number are matched above and
        // the length is taken from here: HIDIOCSFEATURE(9) gives len 9.
        const std::size_t len = _IOC_SIZE(request);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        GError* error = nullptr;
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, len, &error);
        if (!data) {
            g_clear_error(&error);
            Complete(client, -1, EFAULT);
            return TRUE;
        }
        std::vector<uint8_t> report(data->data, data->data + len);
        {
            // The lock covers only the append. It is released before onFeature runs, so the
            // callback may lock the node's mutex itself.
            std::lock_guard lock(node->mutex);
            node->features.push_back(report);
        }
        // Called before the request completes: the client's ioctl does not return until the
        // callback has.
        if (node->onFeature)
            node->onFeature(report);
        umockdev_ioctl_data_unref(data);
        // hidraw returns the number of bytes sent, not 0, on success.
        Complete(client, static_cast<long>(len), 0);
    } else {
        Complete(client, -1, ENOTTY);
    }
    return TRUE;
}

void ClassInit(gpointer klass, gpointer) {
    reinterpret_cast<UMockdevIoctlBaseClass*>(klass)->handle_ioctl = HandleIoctl;
}

GType FakeIoctlType() {
    // A GType name can be registered only once per process, so the static keeps the type for later
    // testbeds too.
    static const GType type = g_type_register_static_simple(
        UMOCKDEV_TYPE_IOCTL_BASE, "VornelTestFakeHidraw", sizeof(FakeIoctlClass), ClassInit,
        sizeof(FakeIoctl), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient*, gpointer user) {
    auto* node = static_cast<FakeNode*>(user);
    std::lock_guard lock(node->mutex);
    ++node->opens;
}

} // namespace

HidrawTestbed::HidrawTestbed()
    : testbed_(umockdev_testbed_new()), context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
    // Checked before the thread starts, as destroying a running std::thread during the throw would
    // end the process.
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("run under umockdev-wrapper");
    loopThread_ = std::thread([this] {
        // Asynchronous GIO work started on this thread attaches to the thread's default context,
        // which is how the handlers end up in this loop.
        g_main_context_push_thread_default(context_);
        g_main_loop_run(loop_);
        g_main_context_pop_thread_default(context_);
    });
}

HidrawTestbed::~HidrawTestbed() {
    // The loop stops first, so no handler can touch a node while its descriptors are closed.
    g_main_loop_quit(loop_);
    loopThread_.join();
    for (auto& n : nodes_) {
        if (n->master >= 0)
            ::close(n->master);
        if (n->slave >= 0)
            ::close(n->slave);
    }
    g_object_unref(testbed_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

FakeNode* HidrawTestbed::Add(const HidDeviceSpec& spec) {
    // The first nullptr means no parent and the second ends the empty attribute list; HID_ID is
    // therefore a uevent property, not an attribute.
    gchar* hid = umockdev_testbed_add_device(testbed_, "hid", spec.name.c_str(), nullptr, nullptr,
                                             "HID_ID", spec.hidId.c_str(), nullptr);
    if (spec.descriptorInSysfs)
        umockdev_testbed_set_attribute_binary(testbed_, hid, "report_descriptor",
                                              const_cast<guint8*>(spec.descriptor.data()),
                                              static_cast<gint>(spec.descriptor.size()));
    // Devices without a node use up a number too: if the first has none, it is still hidraw0 and
    // the next becomes hidraw1 with dev "245:1".
    const int minor = nextMinor_++;
    const std::string name = "hidraw" + std::to_string(minor);
    const std::string devnode = "/dev/" + name;
    const std::string dev = "245:" + std::to_string(minor);
    gchar* hidraw =
        spec.hasNode
            ? umockdev_testbed_add_device(testbed_, "hidraw", name.c_str(), hid, "dev", dev.c_str(),
                                          nullptr, "DEVNAME", devnode.c_str(), nullptr)
            : umockdev_testbed_add_device(testbed_, "hidraw", name.c_str(), hid, nullptr, nullptr);
    auto node = std::make_unique<FakeNode>();
    node->devnode = devnode;
    node->syspath = hidraw;
    node->descriptor = spec.descriptor;
    node->descriptorInSysfs = spec.descriptorInSysfs;
    node->ioctlsFail = spec.ioctlsFail;
    g_free(hid);
    g_free(hidraw);
    if (!spec.hasNode) {
        nodes_.push_back(std::move(node));
        return nullptr;
    }

    // The node is a pty in raw mode.
    char ptyName[256];
    if (::openpty(&node->master, &node->slave, ptyName, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Without raw mode the terminal layer would hold input back until a line end and act on
    // control bytes such as 0x03 instead of delivering them.
    termios tio{};
    ::tcgetattr(node->master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(node->master, TCSANOW, &tio);
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const std::string devDir = std::string(root) + "/dev";
    g_mkdir_with_parents(devDir.c_str(), 0755);
    if (::symlink(ptyName, (std::string(root) + devnode).c_str()) != 0)
        throw std::runtime_error("cannot create the node");
    g_free(root);

    // The handler's socket is served by our loop's context.
    GObject* handler = static_cast<GObject*>(g_object_new(FakeIoctlType(), nullptr));
    // Set before attaching, because requests can arrive from then on. The address stays valid when
    // the unique_ptr moves into nodes_.
    reinterpret_cast<FakeIoctl*>(handler)->node = node.get();
    g_signal_connect(handler, "client-connected", G_CALLBACK(OnConnected), node.get());
    GError* error = nullptr;
    gboolean ok = FALSE;
    InLoop([&] {
        ok = umockdev_testbed_attach_ioctl(testbed_, devnode.c_str(),
                                           reinterpret_cast<UMockdevIoctlBase*>(handler), &error);
    });
    g_object_unref(handler);
    if (!ok) {
        const std::string message = error ? error->message : "attach_ioctl failed";
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

// Blocks until `work` has run, which is why `call` can live on this stack. On the loop thread
// itself GLib runs the work directly, so that does not deadlock. `work` must not throw, as GLib's
// C code calls it.
void HidrawTestbed::InLoop(const std::function<void()>& work) {
    struct Call {
        const std::function<void()>* work;
        std::promise<void> done;
    } call{&work, {}};
    auto future = call.done.get_future();
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            (*c->work)();
            c->done.set_value();
            return G_SOURCE_REMOVE;
        },
        &call);
    future.wait();
}

// Only sends the event; sysfs and the node stay as they are, even for "remove".
void HidrawTestbed::Uevent(const FakeNode& node, const char* action) {
    umockdev_testbed_uevent(testbed_, node.syspath.c_str(), action);
}

void HidrawTestbed::Remove(const FakeNode& node) {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    ::unlink((std::string(root) + node.devnode).c_str());
    g_free(root);
    // The uevent carries the device's properties: sent before they go.
    umockdev_testbed_uevent(testbed_, node.syspath.c_str(), "remove");
    // Only the hidraw child goes; its hid parent stays, and the FakeNode and its pty last until
    // the testbed ends.
    umockdev_testbed_remove_device(testbed_, node.syspath.c_str());
}

namespace {
// Waits (bounded, so a broken reader fails the test instead of hanging it)
// until the bytes waiting in the node satisfy `done`.
template <typename Done> void WaitForPending(int slave, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int pending = 0;
        // FIONREAD counts unread bytes without taking them. Running out of time returns just like
        // success, so the test has to check the outcome itself.
        if (::ioctl(slave, FIONREAD, &pending) != 0 || done(pending) ||
            std::chrono::steady_clock::now() > giveUp)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
} // namespace

void HidrawTestbed::Inject(FakeNode& node, const std::vector<uint8_t>& report) {
    // A short write counts as a failure, since the reader would see a truncated report.
    if (::write(node.master, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
        throw std::runtime_error("cannot write the report");
}

void HidrawTestbed::WaitUntilWaiting(FakeNode& node, int bytes) {
    // Bytes the program reads between two polls are missed, so this suits a moment when it is not
    // reading.
    WaitForPending(node.slave, [&](int pending) { return pending >= bytes; });
}

void HidrawTestbed::WaitUntilTaken(FakeNode& node) {
    // A partial read is not enough: after 3 of 8 bytes, 5 are pending and the wait goes on. With
    // nothing injected it returns at once.
    WaitForPending(node.slave, [](int pending) { return pending == 0; });
}
