#include "LibUsbDevices.h"

#include "LibUsbHotplug.h"
#include "SerialDevices.h"

#include <QFile>
#include <libusb.h>

namespace
{

// Vendor requests of the drive's USB port (the numbers of the driver's control codes).
constexpr uint8_t kRequestAddress = 3;
constexpr uint16_t kAddressRequestValue = 0x0017;
constexpr uint8_t kRequestReady = 6;
constexpr int kControlTimeoutMs = 500;

UsbIoResult fromLibusb(int rc)
{
    switch (rc) {
    case LIBUSB_SUCCESS:
        return UsbIoResult::Ok;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbIoResult::TimedOut;
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_PIPE:
    case LIBUSB_ERROR_NO_DEVICE:
        return UsbIoResult::DeviceIoError;
    default:
        return UsbIoResult::Failed;
    }
}

QString portPath(libusb_device* device)
{
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(device, ports, 8);
    QString path = QString::number(libusb_get_bus_number(device));
    for (int i = 0; i < n; ++i)
        path += (i == 0 ? u'-' : u'.') + QString::number(ports[i]);
    return path;
}

QString manufacturerOf(libusb_device* device, const libusb_device_descriptor& d)
{
    if (d.iManufacturer != 0) {
        libusb_device_handle* h = nullptr;
        if (libusb_open(device, &h) == 0) {
            unsigned char text[256] = {};
            const int n = libusb_get_string_descriptor_ascii(h, d.iManufacturer, text, sizeof text - 1);
            libusb_close(h);
            if (n > 0)
                return QString::fromLatin1(reinterpret_cast<const char*>(text), n);
        }
    }
    // Without access to the device the kernel still tells its manufacturer.
    QFile file(QStringLiteral("/sys/bus/usb/devices/") + portPath(device) + QStringLiteral("/manufacturer"));
    if (file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll()).trimmed();
    return {};
}

} // namespace

LibUsbDriverPort::LibUsbDriverPort(uint16_t vendorId, uint16_t productId) : vendorId_(vendorId), productId_(productId)
{
}

LibUsbDriverPort::~LibUsbDriverPort()
{
    closeDevice();
    if (context_)
        libusb_exit(context_);
}

bool LibUsbDriverPort::openDevice()
{
    closeDevice();
    if (!context_ && libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    handle_ = libusb_open_device_with_vid_pid(context_, vendorId_, productId_);
    if (!handle_)
        return false;
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    if (libusb_claim_interface(handle_, 0) != 0) {
        closeDevice();
        return false;
    }
    claimed_ = true;

    // The first bulk endpoint out carries requests, the first bulk endpoint in replies.
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &config) == 0 && config->bNumInterfaces > 0 &&
        config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
        for (int i = 0; i < alt.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[i];
            if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                if (!endpointIn_)
                    endpointIn_ = ep.bEndpointAddress;
            } else if (!endpointOut_) {
                endpointOut_ = ep.bEndpointAddress;
            }
        }
    }
    if (config)
        libusb_free_config_descriptor(config);
    if (!endpointIn_ || !endpointOut_) {
        closeDevice();
        return false;
    }
    return true;
}

void LibUsbDriverPort::closeDevice()
{
    if (handle_) {
        if (claimed_)
            libusb_release_interface(handle_, 0);
        libusb_close(handle_);
    }
    handle_ = nullptr;
    claimed_ = false;
    endpointIn_ = endpointOut_ = 0;
}

bool LibUsbDriverPort::vendorRequestIn(uint8_t request, uint16_t value, uint8_t* data, uint16_t length)
{
    if (!handle_)
        return false;
    const auto type = static_cast<uint8_t>(int(LIBUSB_ENDPOINT_IN) | int(LIBUSB_REQUEST_TYPE_VENDOR) |
                                           int(LIBUSB_RECIPIENT_INTERFACE));
    return libusb_control_transfer(handle_, type, request, value, 0, data, length, kControlTimeoutMs) == length;
}

bool LibUsbDriverPort::requestAddress(uint8_t& address)
{
    return vendorRequestIn(kRequestAddress, kAddressRequestValue, &address, 1);
}

bool LibUsbDriverPort::queryReady(uint32_t& answer)
{
    uint8_t bytes[4] = {};
    if (!vendorRequestIn(kRequestReady, 0, bytes, 4))
        return false;
    answer = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

void LibUsbDriverPort::resetPipe()
{
    if (!handle_)
        return;
    libusb_clear_halt(handle_, endpointOut_);
    libusb_clear_halt(handle_, endpointIn_);
}

void LibUsbDriverPort::cancelIo()
{
    // Transfers are synchronous and end by their own time limit.
}

UsbIoResult LibUsbDriverPort::writeRequest(const QByteArray& frame, int timeoutMs)
{
    if (!handle_)
        return UsbIoResult::Failed;
    int sent = 0;
    QByteArray copy = frame;
    const int rc = libusb_bulk_transfer(handle_, endpointOut_, reinterpret_cast<unsigned char*>(copy.data()),
                                        static_cast<int>(copy.size()), &sent, static_cast<unsigned>(timeoutMs));
    if (rc == 0 && sent != frame.size())
        return UsbIoResult::Failed;
    return fromLibusb(rc);
}

UsbIoResult LibUsbDriverPort::readReply(uint8_t* buffer, int capacity, int& received, int timeoutMs)
{
    received = 0;
    if (!handle_)
        return UsbIoResult::Failed;
    const int rc =
        libusb_bulk_transfer(handle_, endpointIn_, buffer, capacity, &received, static_cast<unsigned>(timeoutMs));
    return fromLibusb(rc);
}

LibUsbDeviceEnumerator::LibUsbDeviceEnumerator()
{
    if (libusb_init(&context_) != 0)
        context_ = nullptr;
}

LibUsbDeviceEnumerator::~LibUsbDeviceEnumerator()
{
    watch_.reset();
    if (context_)
        libusb_exit(context_);
}

QList<UsbDeviceInfo> LibUsbDeviceEnumerator::devices()
{
    QList<UsbDeviceInfo> result;
    if (!DeclaredCopyUnitPort().isEmpty())
        result.append({kDriveMakerUsbVendorId, kUsbProductCopyUnit, QString(), DeclaredCopyUnitPort()});
    if (!context_)
        return result;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    QHash<QString, QString> manufacturers;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) != 0)
            continue;
        UsbDeviceInfo info;
        info.vendorId = d.idVendor;
        info.productId = d.idProduct;
        info.location = portPath(list[i]);
        // Only the drive family's devices need their manufacturer text.
        if (d.idVendor == kDriveMakerUsbVendorId) {
            const QString key = info.location + u'/' + QString::number(d.idProduct, 16);
            const auto known = manufacturers_.constFind(key);
            info.manufacturer = known != manufacturers_.constEnd() ? *known : manufacturerOf(list[i], d);
            manufacturers.insert(key, info.manufacturer);
        }
        result.append(info);
    }
    if (list)
        libusb_free_device_list(list, 1);
    manufacturers_ = manufacturers;
    return result;
}

bool LibUsbDeviceEnumerator::watchChanges(std::function<void()> changed)
{
    if (!watch_)
        watch_ = LibUsbHotplugWatch::start(context_, std::move(changed));
    return watch_ != nullptr;
}
