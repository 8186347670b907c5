// The bench material as one shading call of the scripted host, for the tests
// of the benchmark kernels and of the timing library.
#ifndef NAPSHEEN_BENCH_BUSY_CALL_H
#define NAPSHEEN_BENCH_BUSY_CALL_H

#include <vector>

#include "bench_material.h"
#include "record_fields.h"
#include "shading_case.h"

namespace napsheen_test {

// Two lights, one with a shadowed sample counted and not delivered, one
// without samples, and a connected diffuse colour: every kind of host call.
inline ShadingCase busy_call(miInteger light_mode)
{
    ShadingCase c;
    c.name = "busy";
    set_record_values(c, napsheen_bench::bench_material_values());
    c.light_mode = light_mode;
    c.light_count = 2;
    c.light_storage = {1, 2};
    c.dir = {0.0f, 0.5f, -0.866f};
    c.dot_nd = -0.866f;
    c.connection_offset = 1024;
    const int diffuse = napsheen::host::Field::diffuse_color;
    c.connection_words[diffuse] = 1;
    c.connected_values[diffuse] = {float_bits(0.3f), float_bits(0.2f), float_bits(0.1f), float_bits(1.0f)};
    c.lights[1].samples = {{{1, 1, 1, 1}, {0.0f, 0.0f, 1.0f}, 1.0f, {}},
                           {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.0f, 0.866f}, 0.866f, 3}};
    c.lights[1].end_count = 4;
    c.lights[2].end_count = 0;
    c.inclusive_list = std::vector<miTag>{2, 1};
    c.exclusive_list = std::vector<miTag>{1};
    c.irradiance = miColor{0.2f, 0.25f, 0.3f, 0};
    return c;
}

} // namespace napsheen_test

#endif
