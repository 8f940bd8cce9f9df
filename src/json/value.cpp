#include "json/value.h"

namespace vc::jsonio {

const Value* Value::find(std::string_view key) const {
    const Object* object = get_if<Object>();
    if (object == nullptr) return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

}  // namespace vc::jsonio
