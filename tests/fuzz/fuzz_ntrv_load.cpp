/*
 * Runs the shared load, save and reload check on the NTRV model.
 */
#include "devices/ntrv/ntrv_model.h"
#include "fuzz_device_load.h"

VRS_FUZZ_TARGET(ntrv_load)
{
    return vrs::fuzz::LoadModel<vrs::TNtrvModel>(data, size);
}
