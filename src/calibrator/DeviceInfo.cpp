#include "calibrator/DeviceInfo.h"

void DeviceInfo::Reset()
{
    *this = DeviceInfo();
}
