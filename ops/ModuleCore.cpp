/*
 * Network-module operations over a UDP endpoint: recognising identity replies, a broadcast search,
 * asking one address, reading a module's configuration, writing it or a new IP address, flashing
 * an LED, and the messages a write ends with. Every send goes to the endpoint's current
 * destination, so each operation sets the destination, and enables broadcast where needed, before
 * it sends. Reads and identifications take their answers from a Mailbox holding the last reply and
 * its sender. Writes run in a WriteSession of two passes: the commands go first to the listed
 * address, then after beginPass by broadcast with "W" + MAC choosing the module. resultOf turns
 * the session into a WriteResult that writeMessage or cancelMessage puts in words.
 */
#include "ModuleCore.h"

#include "DeviceReplies.h"

#include <algorithm>

namespace modules {
namespace {

// The steps of a write other than its settings, as a refusal names them.
const QString kFinding = QStringLiteral("Finding the module");
// resultOf drops the step names by exact comparison, so they must differ from every setting label.
const QString kChoosing = QStringLiteral("Choosing the module");
const QString kOpening = QStringLiteral("Opening the settings");
const QString kSaving = QStringLiteral("Saving the settings");

// The 20 set commands with their numbers, each followed by 10 ms.
void sendSettings(protocol::WriteSession &write, const NetDeviceConfig &c)
{
    // Each command carries its own number, rising by one along kSetOrder: the third command gets
    // kFirstSetNumber + 2. Each value is read through the field's pointer to member.
    int number = kFirstSetNumber;
    for (const ConfigField *f : kSetOrder)
        write.send(replies::setCommand(f->mnemonic, c.*f->field, number++), 10, QString::fromLatin1(f->label));
}

} // namespace

std::optional<Module> identified(const QString &reply, const QString &from)
{
    // Only a reply beginning with 'A' is an identity reply; the empty check comes first, because
    // front() needs a character.
    if (reply.isEmpty() || reply.front() != u'A')
        return std::nullopt;
    const replies::Identity id = replies::parseIdentity(reply);
    // A reply whose MAC fails plausibleMac yields no module, even with an 'A'.
    if (!replies::plausibleMac(id.mac))
        return std::nullopt;
    return Module{id.mac, from, id.userName, id.deviceName};
}

void broadcastSearch(UdpEndpoint &ep)
{
    ep.setDestination(kBroadcast);
    ep.enableBroadcast();
    ep.send(QStringLiteral("X"));
}

std::vector<Module> search(UdpEndpoint &ep, int ms, const std::function<bool(const std::vector<Module> &)> &enough)
{
    std::vector<Module> found;
    // The current handler is copied so it can be put back; for the length of the search the
    // endpoint's replies go only into `found`.
    const auto handler = ep.onRead;
    ep.onRead = [&](const QString &text, const QString &from) {
        const std::optional<Module> m = identified(text, from);
        // A MAC already listed is passed over, so each module keeps its first answer and its place
        // in the order of answering.
        if (m && std::none_of(found.begin(), found.end(), [&](const Module &f) { return f.mac == m->mac; }))
            found.push_back(*m);
    };
    // The destructor puts the handler back on every way out, including an exception thrown by the
    // send. It refers to the local copy `handler`, declared first, so that copy outlives it.
    struct Restore {
        UdpEndpoint &ep;
        const std::function<void(const QString &, const QString &)> &handler;
        ~Restore() { ep.onRead = handler; }
    } restore{ep, handler};
    broadcastSearch(ep);
    // replyWait needs a mailbox; this one is never filled, and the test looks only at `found`. The
    // wait therefore ends once `enough` holds, or after `ms` when no `enough` was given.
    const Mailbox unused;
    protocol::replyWait(
        unused, [&](const Mailbox &) { return enough && enough(found); }, ms);
    return found;
}

std::optional<QString> askAt(UdpEndpoint &ep, Mailbox &box, const QString &address)
{
    ep.setDestination(address);
    ep.send(QStringLiteral("X"));
    // Clearing first means a reply stored before this point cannot end the wait.
    box.LastReply.clear();
    // Only the asked address may answer; a reply from elsewhere is passed over.
    const bool answered = protocol::replyWait(box, [&](const Mailbox &b) {
        return !b.LastReply.isEmpty() && replies::sameAddress(b.LastReplyFrom, address);
    });
    return answered ? std::optional<QString>(box.LastReply) : std::nullopt;
}

NetDeviceConfig readConfig(UdpEndpoint &ep, Mailbox &box, const QString &ip, const QString &mac,
                           const ReadProgress &progress)
{
    // One exchange each for "X", "W" + MAC and "L", plus one per get command: with 21 get
    // commands, 24.
    constexpr int kExchanges = 3 + int(std::size(kGetOrder));
    int done = 0, unanswered = 0;
    // Every exchange of the read: false once the module counts as silent.
    const auto ask = [&](const QString &request, protocol::Step step,
                         const protocol::AcceptTest &accept) -> std::optional<QString> {
        // After kReadSilentAfter misses in a row (3), or a stop, every later ask returns nothing
        // without sending or reporting progress, so the remaining fields stay empty.
        if (unanswered >= kReadSilentAfter || protocol::stopRequested())
            return std::nullopt;
        if (progress)
            progress(done, kExchanges);
        ++done;
        std::optional<QString> reply = protocol::exchange(ep, box, request, step, accept);
        // Any answer resets the run, so only consecutive misses end the read.
        unanswered = reply ? 0 : unanswered + 1;
        return reply;
    };
    NetDeviceConfig c;
    c.IpAddr = ip;
    c.MacAddr = mac;
    ep.setDestination(ip);
    // Only the module being read answers; another host's reply is passed over.
    const protocol::AcceptTest fromDevice = [ip](const Mailbox &b) {
        return protocol::positiveReply(b) && replies::sameAddress(b.LastReplyFrom, ip);
    };

    // An answer to "X" replaces the listed MAC and address with what the module itself reports,
    // the address being the reply's sender; without one, the listed values stay.
    if (const std::optional<QString> reply = ask(QStringLiteral("X"), {}, fromDevice)) {
        const replies::Identity id = replies::parseIdentity(*reply);
        c.MacAddr = id.mac;
        c.IpAddr = box.LastReplyFrom;
        c.UserName = id.userName;
        c.DeviceName = id.deviceName;
    }
    ep.enableBroadcast();
    // This uses c.MacAddr, which may already be the MAC the module just reported.
    ask(QStringLiteral("W") + c.MacAddr, {100, true}, fromDevice);
    ask(QStringLiteral("L"), {50, true}, fromDevice);

    int number = 0;
    for (const ConfigField &f : kGetOrder) {
        // `number` is the 1-based place in kGetOrder; it is sent in the command and must come back
        // in the reply.
        ++number;
        const protocol::Step step = number == 1 ? protocol::Step{10, false}
            : number <= 4                       ? protocol::Step{50, false}
                                                : protocol::Step{0, true};
        // A value for another command is a late answer to it, not this one's.
        const protocol::AcceptTest answers = [&](const Mailbox &b) {
            // The test captures `number` by reference and runs during this iteration's exchange,
            // so it checks for the current command's number.
            return fromDevice(b) && replies::parseValue(b.LastReply, number);
        };
        if (const std::optional<QString> reply = ask(replies::getCommand(f.mnemonic, number), step, answers))
            c.*f.field = *replies::parseValue(*reply, number);
    }
    // Reports completion even when a silent module ended the read early.
    if (progress)
        progress(kExchanges, kExchanges);
    return c;
}

namespace {

WriteResult resultOf(const protocol::WriteSession &write)
{
    WriteResult r;
    r.refused = write.refusals();
    r.stopped = write.stopped();
    r.silent = write.silent();
    // The steps that lead to the settings matter no more once those are confirmed.
    const auto setting = [](const QString &what) { return what != kFinding && what != kChoosing && what != kOpening; };
    for (const QString &what : write.unconfirmed())
        if (setting(what))
            r.unconfirmed << what;
    for (const QString &what : write.confirmed())
        if (setting(what))
            r.confirmed << what;
    return r;
}

void follow(protocol::WriteSession &write, const WriteProgress &progress, int total)
{
    // The lambda keeps a reference to `progress`, which lives for the whole writeConfig or
    // changeIp call that owns the session.
    if (progress)
        write.onSend = [&progress, total](int sent) { progress(sent, total); };
}

} // namespace

WriteResult writeConfig(UdpEndpoint &ep, const QString &ip, const NetDeviceConfig &c, const WriteProgress &progress)
{
    // The module answers from the listed address, or from the new one once
    // the first pass has moved it.
    protocol::WriteSession write(ep, {ip, c.IpAddr});
    // Each pass sends the set commands once; the extra 5 are "L" and "E" in the first pass, and
    // "W" + MAC, "L" + MAC and "E" in the second: 45 for 20 settings.
    follow(write, progress, 2 * int(std::size(kSetOrder)) + 5);
    ep.setDestination(ip);
    write.send(QStringLiteral("L"), 50, kOpening);
    sendSettings(write, c);
    write.send(QStringLiteral("E"), 500, kSaving);

    ep.setDestination(kBroadcast);
    ep.enableBroadcast();
    // The second pass goes by broadcast with the MAC choosing the module, so it reaches the module
    // even when the first pass has already moved it to the new address.
    write.beginPass();
    write.sendIdentifying(QStringLiteral("W") + c.MacAddr, 100, kChoosing);
    write.send(QStringLiteral("L") + c.MacAddr, 50, kOpening);
    sendSettings(write, c);
    write.send(QStringLiteral("E"), 10, kSaving);
    return resultOf(write);
}

WriteResult changeIp(UdpEndpoint &ep, const QString &ip, const QString &mac, const QString &newIp,
                     const WriteProgress &progress)
{
    const QString setIp = QStringLiteral("SIP") + newIp + QStringLiteral("|34");
    const QString what = QStringLiteral("IP");
    protocol::WriteSession write(ep, {ip, newIp});
    // Four requests in each of the two passes.
    follow(write, progress, 8);
    ep.setDestination(ip);
    write.send(QStringLiteral("X"), 100, kFinding);
    write.send(QStringLiteral("L"), 50, kOpening);
    write.send(setIp, 10, what);
    write.send(QStringLiteral("E|35"), 200, kSaving);

    ep.setDestination(kBroadcast);
    ep.enableBroadcast();
    write.beginPass();
    write.sendIdentifying(QStringLiteral("W") + mac, 100, kChoosing);
    write.send(QStringLiteral("L"), 50, kOpening);
    write.send(setIp, 100, what);
    write.send(QStringLiteral("E|35"), 0, kSaving);
    return resultOf(write);
}

std::optional<Module> flashLed(UdpEndpoint &ep, Mailbox &box)
{
    ep.setDestination(kBroadcast);
    const std::optional<QString> reply = protocol::exchange(ep, box, QStringLiteral("B"), {});
    if (!reply)
        return std::nullopt;
    const replies::Identity id = replies::parseIdentity(*reply);
    // The module's address is taken from the reply's sender.
    return Module{id.mac, box.LastReplyFrom, id.userName, id.deviceName};
}

QStringList checkedForWrite(NetDeviceConfig &c, const NetDeviceConfig &was)
{
    const QStringList problems = settingProblems(c, was);
    // The plain form is applied only when nothing stands in the way, so a rejected configuration
    // is returned as it was given.
    if (problems.isEmpty())
        plainSettings(c);
    return problems;
}

QString refusalMessage(const QStringList &refusals)
{
    return QStringLiteral("The module did not take these settings:\n") + refusals.join(u'\n');
}

QString writeMessage(const WriteResult &result)
{
    // A cut-short write says nothing here; a cancel is worded by cancelMessage.
    if (result.stopped)
        return {};
    QStringList parts;
    if (!result.refused.isEmpty())
        parts << refusalMessage(result.refused);
    // A refused setting is named with its reason already.
    QStringList unanswered;
    // An unconfirmed setting already named by a refusal such as "Port: out of range" is left out,
    // unless the module went silent; then every unconfirmed setting is listed.
    for (const QString &what : result.unconfirmed)
        if (result.silent || std::none_of(result.refused.begin(), result.refused.end(), [&](const QString &r) {
                return r.startsWith(what + QStringLiteral(": "));
            }))
            unanswered << what;
    if (!unanswered.isEmpty())
        parts << (result.silent ? QStringLiteral("The module stopped answering; these settings were not confirmed:\n")
                                : QStringLiteral("The module did not answer for these settings; they were not "
                                                 "confirmed:\n"))
                + unanswered.join(u'\n');
    // The parts are separated by a blank line; with no parts the result is empty, and nothing is
    // shown.
    return parts.join(QStringLiteral("\n\n"));
}

QString cancelMessage(const WriteResult &result)
{
    // With nothing unconfirmed, the list reads "(none)".
    QString text = QStringLiteral("The write was cancelled; these settings were not confirmed:\n")
        + (result.unconfirmed.isEmpty() ? QStringLiteral("(none)") : result.unconfirmed.join(u'\n'));
    if (!result.confirmed.isEmpty())
        text += QStringLiteral("\n\nThese settings were confirmed:\n") + result.confirmed.join(u'\n');
    return text;
}

} // namespace modules
