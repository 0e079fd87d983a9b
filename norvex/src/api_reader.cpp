// Reader information, parameters, work mode, outputs, hopping, active data.
#include "api_common.h"

using namespace norvex;

extern "C" {

int32_t GetReaderInformation(uint8_t *comAdr, uint8_t *versionInfo, uint8_t *readerType, uint8_t *trType,
                             uint8_t *dmaxfre, uint8_t *dminfre, uint8_t *powerdBm, uint8_t *scanTime,
                             int32_t frmHandle)
{
    if (!versionInfo || !readerType || !trType || !dmaxfre || !dminfre || !powerdBm || !scanTime)
        return status::ParameterError;
    Answer ans;
    // Eight data bytes are asked for. The lambda stores the scan-time byte in the link, the same
    // field that opening a COM port fills from this answer.
    const int32_t r = call(comAdr, frmHandle, {cmd::GetInfo, {}, Kind::Param, 8}, ans,
                           [](Link &l, const Answer &a) { l.scanTime = a.data[7]; });
    if (r != result::Ok)
        return r;
    // The answer order is: two version bytes, reader type, trType, the two frequency bytes (band
    // bits in their top two bits, see bandOf), power in dBm, then scan time.
    const uint8_t *d = ans.data.data();
    versionInfo[0] = d[0];
    versionInfo[1] = d[1];
    *readerType = d[2];
    *trType = d[3];
    *dmaxfre = d[4];
    *dminfre = d[5];
    *powerdBm = d[6];
    *scanTime = d[7];
    return r;
}

int32_t WriteComAdr(uint8_t *comAdr, uint8_t *newComAdr, int32_t frmHandle)
{
    if (!newComAdr)
        return status::ParameterError;
    // *comAdr addresses the reader as it is now; the single byte *newComAdr is the only argument
    // sent.
    return simple(comAdr, frmHandle, cmd::WriteAddr, {*newComAdr});
}

int32_t SetPowerDbm(uint8_t *comAdr, uint8_t powerDbm, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetPower, {powerDbm});
}

int32_t Writedfre(uint8_t *comAdr, uint8_t *dmaxfre, uint8_t *dminfre, int32_t frmHandle)
{
    if (!dmaxfre || !dminfre)
        return status::ParameterError;
    return simple(comAdr, frmHandle, cmd::WriteFreq, {*dmaxfre, *dminfre});
}

int32_t Writebaud(uint8_t *comAdr, uint8_t *baud, int32_t frmHandle)
{
    if (!baud)
        return status::ParameterError;
    // The code is copied first so the lambda captures the value rather than the caller's pointer;
    // baudForCode turns it into bit/s for the local line.
    const uint8_t code = *baud;
    Answer ans;
    // The reader answers at the old rate, then changes; the line follows it.
    return call(comAdr, frmHandle, {cmd::WriteBaud, {code}}, ans,
                [code](Link &l, const Answer &) { l.tr->setBaud(baudForCode(code)); });
}

int32_t WriteScanTime(uint8_t *comAdr, uint8_t *scanTime, int32_t frmHandle)
{
    if (!scanTime)
        return status::ParameterError;
    const uint8_t st = *scanTime;
    Answer ans;
    // The lambda keeps the link's scan time in step with the value just written, as
    // GetReaderInformation does with the value it reads.
    return call(comAdr, frmHandle, {cmd::WriteScanTime, {st}}, ans, [st](Link &l, const Answer &) { l.scanTime = st; });
}

int32_t SetWGParameter(uint8_t *comAdr, uint8_t wgFormat, uint8_t wgOutInterval, uint8_t wgPulseWidth,
                       uint8_t wgPulseInterval, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetWiegand, {wgFormat, wgOutInterval, wgPulseWidth, wgPulseInterval});
}

int32_t SetWorkMode(uint8_t *comAdr, const uint8_t *parameter, int32_t frmHandle)
{
    if (!parameter)
        return status::ParameterError;
    // Exactly six bytes are read from parameter and sent unchanged, so the caller's array must
    // hold six.
    return simple(comAdr, frmHandle, cmd::SetWorkMode, Bytes(parameter, parameter + 6));
}

int32_t GetWorkModeParameter(uint8_t *comAdr, uint8_t *parameter, int32_t frmHandle)
{
    if (!parameter)
        return status::ParameterError;
    // Twelve answer bytes are copied into parameter on Ok, so it must hold twelve.
    return simple(comAdr, frmHandle, cmd::GetWorkMode, {}, 12, parameter);
}

int32_t SetAccuracy(uint8_t *comAdr, uint8_t accuracy, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetAccuracy, {accuracy});
}

int32_t SetOffsetTime(uint8_t *comAdr, uint8_t offsetTime, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetOffsetTime, {offsetTime});
}

int32_t SetTriggerTime(uint8_t *comAdr, uint8_t *triggerTime, int32_t frmHandle)
{
    if (!triggerTime)
        return status::ParameterError;
    // triggerTime is both input and output: its byte is sent, and the one-byte answer overwrites
    // it on Ok.
    return simple(comAdr, frmHandle, cmd::TriggerTime, {*triggerTime}, 1, triggerTime);
}

int32_t SetRelay(uint8_t *comAdr, uint8_t relayStatus, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetRelay, {relayStatus});
}

int32_t SetFhssMode(uint8_t *comAdr, uint8_t fhssMode, int32_t frmHandle)
{
    return simple(comAdr, frmHandle, cmd::SetFhss, {fhssMode});
}

int32_t GetFhssMode(uint8_t *comAdr, int32_t *fhssMode, int32_t frmHandle)
{
    if (!fhssMode)
        return status::ParameterError;
    uint8_t mode = 0;
    // The one-byte mode is widened into *fhssMode only on Ok; otherwise *fhssMode is left
    // unchanged.
    const int32_t r = simple(comAdr, frmHandle, cmd::GetFhss, {}, 1, &mode);
    if (r == result::Ok)
        *fhssMode = mode;
    return r;
}

int32_t ReadActiveModeData(uint8_t *activeModeData, int32_t *dataLength, int32_t frmHandle)
{
    if (!activeModeData || !dataLength)
        return status::ParameterError;
    std::shared_ptr<Link> link;
    // No request is sent; find hands back the link for the handle, or its error code is returned
    // here.
    const int32_t r = LinkTable::get().find(frmHandle, link);
    if (r != result::Ok)
        return r;
    // Reports are taken while the link's io mutex is held; at most NORVEX_ACTIVE_BUF bytes are
    // copied, and dataLength receives the count.
    std::lock_guard<std::mutex> lock(link->io);
    *dataLength = static_cast<int32_t>(takeUnsolicited(*link, activeModeData, NORVEX_ACTIVE_BUF));
    // Reports that came before the peer left are still handed out first.
    return *dataLength == 0 && link->gone ? result::NoAnswer : result::Ok;
}

} // extern "C"
