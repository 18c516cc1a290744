#pragma once
// The enumerations and status words of the two instrument protocols: KSDP,
// the discovery over UDP, and KTCP, the commands over TCP.

#include <QtGlobal>

namespace Network {

enum ProtocolVersion : quint8 {
    PROTOCOL_VERSION_1 = 1,
    PROTOCOL_VERSION_UNSET = 0x7F,
};

enum ProtocolType : quint8 {
    PROTOCOL_TYPE_REQUEST = 0,
    PROTOCOL_TYPE_REPLY = 1,
    PROTOCOL_TYPE_UNSET = 0x7F,
};

enum ProtocolID : quint16 {
    PROTOCOL_ID_KTCP = 2,
    PROTOCOL_ID_KSDP = 3,
    PROTOCOL_ID_UNSET = 0x7FFF,
};

enum KSDPCommand : quint32 {
    KSDP_DISCOVER_SERVICE = 1,
    KSDP_COMMAND_UNSET = 0x7FFFFFFF,
};

enum KSDPServiceName : quint16 {
    KSDP_SERVICE_INSTALLATION = 2,
    KSDP_SERVICE_UNSET = 0x7FFF,
};

enum KTCPCommand : quint32 {
    KTCP_CHANGE_MODE = 1,
    KTCP_FORMAT_INSTRUMENT = 2,
    KTCP_GET_FORMAT_PROGRESS = 3,
    KTCP_PACK_INSTALL_DATA = 4,
    KTCP_INSTRUMENT_INFORMATION = 5,
    KTCP_COMMAND_UNSET = 0x7FFFFFFF,
};

enum KTCPInstallationMode : quint32 {
    KTCP_INSTALLATION_MODE_OFF = 0,
    KTCP_INSTALLATION_MODE_ON = 1,
    KTCP_INSTALLATION_MODE_UNSET = 0x7FFFFFFF,
};

enum KTCPFormatTarget : quint32 {
    KTCP_FORMAT_TARGET_FORMAT = 1,
    KTCP_FORMAT_TARGET_UNINSTALL = 2,
    KTCP_FORMAT_TARGET_UNSET = 0x7FFFFFFF,
};

enum KTCPInformationKind : quint32 {
    KTCP_INFORMATION_KIND_INSTRUMENT = 1,
    KTCP_INFORMATION_KIND_UNSET = 0x7FFFFFFF,
};

// The job a socket communicator runs; never on the wire.
enum ProtocolCommand : quint32 {
    PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE = 1,
    PROTOCOL_COMMAND_KTCP_CHANGE_MODE = 0x10001,
    PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT = 0x10002,
    PROTOCOL_COMMAND_KTCP_GET_FORMAT_PROGRESS = 0x10003,
    PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA = 0x10004,
    PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION = 0x10005,
    PROTOCOL_COMMAND_NONE = 0x7FFFFFFF,
};

// The result word of every KTCP reply and of the link's own failures. Any
// 32-bit value may arrive from an instrument.
enum KTCPStatus : quint32 {
    KTCP_SUCCESS = 0,
    KTCP_FORMAT_IN_PROGRESS = 1,
    KTCP_CANCEL = 2,
    KTCP_ERROR = 0x80000000,
    KTCP_ERROR_INVALID_FORMAT = 0x80000001,
    KTCP_ERROR_UNKNOWN_COMMAND = 0x80000002,
    KTCP_ERROR_INVALID_DATA_SIZE = 0x80000003,
    KTCP_ERROR_INVALID_PARAMETER = 0x80000004,
    KTCP_ERROR_COMMUNICATION = 0x80000005,
    KTCP_STATUS_BUSY = 0x80020000,
    KTCP_ALREADY_MODE_ON = 0x80020001,
    KTCP_STILL_MODE_OFF = 0x80020002,
    KTCP_DIFFERENCE_IP = 0x80020003,
    KTCP_UNDER_PROCESSING = 0x80020004,
    KTCP_ERROR_MEDIA_ACCESS = 0x80020005, // the instrument's storage and data errors run to 0x8002001F
    KTCP_ERROR_ENGINE = 0x8002001F,
    KTCP_ERROR_INSTRUMENT_INFORMATION = 0x80020020,
    KTCP_UNSET = 0x8002FFFF,
};

// Validity of the enumerated values.
constexpr bool isValid(ProtocolVersion v) { return v == PROTOCOL_VERSION_1; }
constexpr bool isValid(ProtocolType v) { return v == PROTOCOL_TYPE_REQUEST || v == PROTOCOL_TYPE_REPLY; }
constexpr bool isValid(ProtocolID v) { return v == PROTOCOL_ID_KTCP || v == PROTOCOL_ID_KSDP; }
constexpr bool isValid(KSDPCommand v) { return v == KSDP_DISCOVER_SERVICE; }
constexpr bool isValid(KSDPServiceName v) { return v == KSDP_SERVICE_INSTALLATION; }
constexpr bool isValid(KTCPCommand v) { return v >= KTCP_CHANGE_MODE && v <= KTCP_INSTRUMENT_INFORMATION; }
constexpr bool isValid(KTCPInstallationMode v) { return v == KTCP_INSTALLATION_MODE_OFF || v == KTCP_INSTALLATION_MODE_ON; }
constexpr bool isValid(KTCPFormatTarget v) { return v == KTCP_FORMAT_TARGET_FORMAT || v == KTCP_FORMAT_TARGET_UNINSTALL; }
constexpr bool isValid(KTCPInformationKind v) { return v == KTCP_INFORMATION_KIND_INSTRUMENT; }
constexpr bool isValid(ProtocolCommand v)
{
    return v == PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE || v == PROTOCOL_COMMAND_NONE
        || (v >= PROTOCOL_COMMAND_KTCP_CHANGE_MODE && v <= PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
}

// The value if valid, else the type's unset value.
template <typename E> constexpr E validOr(E value, E unset) { return isValid(value) ? value : unset; }

} // namespace Network
