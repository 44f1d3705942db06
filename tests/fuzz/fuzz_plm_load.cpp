// PLM with its sensors controller and registration servers.
#include "devices/plm/plm_config.h"
#include "fuzz_device_load.h"

#include <QRandomGenerator>

VRS_FUZZ_TARGET(plm_load)
{
    QRandomGenerator generator(1);
    return vrs::fuzz::LoadModel<vrs::TPLMConfig>(data, size, vrs::BuiltInRegServers(), generator);
}
