/*
 * Runs the shared load, save and reload check on the ZMT model.
 */
#include "devices/zmt/zmt_model.h"
#include "fuzz_device_load.h"

VRS_FUZZ_TARGET(zmt_load)
{
    return vrs::fuzz::LoadModel<vrs::TZmtModel>(data, size);
}
