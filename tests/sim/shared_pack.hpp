#pragma once
// The simulator's template pack, made once per test program.

#include "sim/template_pack.hpp"

namespace brakken::sim {

inline const TemplatePack& pack() {
    static const TemplatePack p = make_template_pack();
    return p;
}

}  // namespace brakken::sim
