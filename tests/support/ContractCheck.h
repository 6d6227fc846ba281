#pragma once
// The by-name contract tables' common check: is a class's member of the kind
// the table says reachable through the registry?

#include <string>

#include "runtime/ClassInfo.h"

namespace testsupport {

// Unreachable: a static the class has that by-name access does not answer.
enum class ContractKind { Creatable, Field, Method, Static, StaticFunction, Unreachable };

inline const char* contractKindName(ContractKind k) {
    switch (k) {
        case ContractKind::Creatable: return "creatable class";
        case ContractKind::Field: return "field";
        case ContractKind::Method: return "method";
        case ContractKind::Static: return "static";
        case ContractKind::StaticFunction: return "static function";
        case ContractKind::Unreachable: return "static kept from by-name access";
    }
    return "?";
}

// The member of that name on the class or a base; null when none answers.
inline const runtime::Member* memberOf(const runtime::ClassInfo& cls, const std::string& name) {
    for (const runtime::ClassInfo* c = &cls; c; c = c->base())
        if (const runtime::Member* m = c->member(name)) return m;
    return nullptr;
}

// Empty when `cls` has `member` as a `kind`; otherwise "<where>: ..." saying
// what is missing.
inline std::string missingFromContract(const runtime::ClassInfo& cls, const std::string& where,
                                       const std::string& member, ContractKind kind) {
    bool ok = false;
    switch (kind) {
        case ContractKind::Creatable:
            return cls.canCreate() ? std::string() : where + ": cannot be created by name";
        case ContractKind::Field:
        case ContractKind::Method: {
            const runtime::Member* m = memberOf(cls, member);
            // A property is read and written by name as a field is.
            ok = m && (m->kind == runtime::Member::Kind::Method) == (kind == ContractKind::Method);
            break;
        }
        case ContractKind::Static:
        case ContractKind::StaticFunction: {
            const runtime::Static* s = cls.findStatic(member);
            ok = s && s->reachable && s->isFunction() == (kind == ContractKind::StaticFunction);
            break;
        }
        case ContractKind::Unreachable: {
            const runtime::Static* s = cls.findStatic(member);
            ok = s && !s->reachable;
            break;
        }
    }
    return ok ? std::string() : where + ": no " + contractKindName(kind) + " by that name";
}

}  // namespace testsupport
