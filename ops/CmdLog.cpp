/*
 * Maps the reader's one-byte result codes and the tag's error codes to the texts the command log
 * shows, and builds the log line from them. The ops namespace gets the command names that several
 * operations share.
 */
#include "CmdLog.h"
#include "CommandResult.h"

#include "Convert.h"

namespace cmdlog {

// Codes without a case give an empty text, so their log line shows an empty "()" after the hex
// code. Some texts appear under two codes, such as 0x01 and 0x15, or 0x03 and 0x17.
QString FormatResultText(uint8_t code)
{
    switch (code) {
    case 0x01: return QStringLiteral("Return before Inventory finished");
    case 0x02: return QStringLiteral("the Inventory-scan-time overflow");
    case 0x03: return QStringLiteral("More Data");
    case 0x04: return QStringLiteral("Reader module MCU is Full");
    case 0x05: return QStringLiteral("Access Password Error");
    case 0x09: return QStringLiteral("Destroy Password Error");
    case 0x0A: return QStringLiteral("Destroy Password Error Cannot be Zero");
    case 0x0B: return QStringLiteral("Tag Not Support the command");
    case 0x0C: return QStringLiteral("Use the commmand,Access Password Cannot be Zero");
    case 0x0D: return QStringLiteral("Tag is protected,cannot set it again");
    case 0x0E: return QStringLiteral("Tag is unprotected,no need to reset it");
    case 0x10: return QStringLiteral("There is some locked bytes,write fail");
    case 0x11: return QStringLiteral("can not lock it");
    case 0x12: return QStringLiteral("is locked,cannot lock it again");
    case 0x13: return QStringLiteral("Parameter Save Fail,Can Use Before Power");
    case 0x14: return QStringLiteral("Cannot adjust");
    case 0x15: return QStringLiteral("Return before Inventory finished");
    case 0x16: return QStringLiteral("Inventory-Scan-Time overflow");
    case 0x17: return QStringLiteral("More Data");
    case 0x18: return QStringLiteral("Reader module MCU is full");
    case 0x19: return QStringLiteral("Not Support Command Or AccessPassword Cannot be Zero");
    case 0x30: return QStringLiteral("Communication error");
    case 0x31: return QStringLiteral("CRC checksummat error");
    case 0x32: return QStringLiteral("Return data length error");
    case 0x33: return QStringLiteral("Communication busy");
    case 0x34: return QStringLiteral("Busy,command is being executed");
    case 0x35: return QStringLiteral("ComPort Opened");
    case 0x36: return QStringLiteral("ComPort Closed");
    case 0x37: return QStringLiteral("Invalid Handle");
    case 0x38: return QStringLiteral("Invalid Port");
    case 0xEE: return QStringLiteral("Return command error");
    case 0xFA: return QStringLiteral("Get Tag,Poor Communication,Inoperable");
    case 0xFB: return QStringLiteral("No Tag Operable");
    case 0xFC: return QStringLiteral("Tag Return ErrorCode");
    case 0xFD: return QStringLiteral("Command length wrong");
    case 0xFE: return QStringLiteral("Illegal command");
    case 0xFF: return QStringLiteral("Parameter Error");
    default: return {};
    }
}

// Tag error codes are looked up on their own, apart from the reader result codes above. Unknown
// codes also give an empty text.
QString FormatTagErrorText(uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("Other error");
    case 0x03: return QStringLiteral("Memory out or pc not support");
    case 0x04: return QStringLiteral("Memory Locked and unwritable");
    case 0x0B: return QStringLiteral("No Power,memory write operation cannot be executed");
    case 0x0F: return QStringLiteral("Not Special Error,tag not support special errorcode");
    default: return {};
    }
}

// Uses curly quotation marks. readTagErrorText below uses straight ASCII quotes instead.
QString quoted(const QString &command) { return QStringLiteral("\u201C") + command + QStringLiteral("\u201D"); }

QString lineText(const QString &command, int32_t result, int32_t tagError)
{
    // Only the low byte is tested and shown. Example: a result of 0x1FB logs as "Command
    // Response=0xFB(No Tag Operable)", and a result whose high bytes carry a count but whose low
    // byte is 0 logs as successful.
    const uint8_t code = uint8_t(result & 0xFF);
    if (code == 0)
        return QLatin1Char(' ') + quoted(command) + QStringLiteral(" : successfully");
    QString text = QLatin1Char(' ') + quoted(command) + QStringLiteral(" Command Response=0x") + IntToHex(code, 2)
        + QLatin1Char('(') + FormatResultText(code) + QLatin1Char(')');
    // -1 means no tag error was reported. Any other value adds a CR LF and a second line, with its
    // text looked up from the low byte.
    if (tagError != -1)
        text += QStringLiteral("\r\nErrorCode=0x") + IntToHex(tagError, 2) + QLatin1Char('(')
            + FormatTagErrorText(uint8_t(tagError & 0xFF)) + QLatin1Char(')');
    return text;
}

QString readTagErrorText(int32_t tagError)
{
    // Unlike lineText, this line always carries the tag error and has no result code.
    return QStringLiteral(" \"Read\" Response ErrorCode=0x") + IntToHex(tagError, 2) + QLatin1Char('(')
        + FormatTagErrorText(uint8_t(tagError & 0xFF)) + QLatin1Char(')');
}

} // namespace cmdlog

namespace ops {

// Shared QString objects. They are built during static initialisation, so other static
// initialisers should not read them.
const QString kQueryTag = QStringLiteral("Query Tag");
const QString kRead = QStringLiteral("Read");
const QString kWrite = QStringLiteral("Write");
const QString kSet = QStringLiteral("Set");
const QString kGet = QStringLiteral("Get");

} // namespace ops
