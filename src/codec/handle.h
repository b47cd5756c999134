#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.h"
#include "codec/ext.h"
#include "codec/options.h"
#include "codec/reflect/type_of.h"

namespace codec {

class DecoderImpl;
class EncoderImpl;
class TypeInfos;
class decDriver;
class encDriver;
struct typeInfo;

// A registered extension.
struct extTypeTagFn {
  const Type* rt = nullptr;
  uint64_t tag = 0;
  std::shared_ptr<const Ext> ext;

  // `*ext`. Raises if the type was registered without one.
  const Ext& Conversion() const;
};

// The options and registries that every format has. Set them before the first use; from then on
// any number of threads may share the handle. It must outlive its decoders and encoders.
class BasicHandle : public RPCOptions, public DecodeOptions, public EncodeOptions {
 public:
  // Says which tag keys name the fields of records. Unset, they are "codec" and then "json".
  std::shared_ptr<codec::TypeInfos> TypeInfos;

  // Codes the named type `rt`, or the one that it points to, through `ext`. A second call for a
  // type replaces the first. Time, Raw and RawExt keep their own coding.
  [[nodiscard]] Result<void> SetExt(const Type* rt, uint64_t tag, std::shared_ptr<const Ext> ext);

  // The same with two functions.
  [[nodiscard]] Result<void> AddExt(const Type* rt, uint8_t tag, addExtWrapper::EncFn encFn,
                                    addExtWrapper::DecFn decFn);

  // Makes an empty Abstract, which is an Interface or Any, decode as a new Concrete. With void as
  // Concrete, takes that back.
  template <typename Abstract, typename Concrete>
    requires(internal::KindOf<Abstract>() == Kind::kAny)
  [[nodiscard]] Result<void> Intf2Impl() {
    if constexpr (std::is_void_v<Concrete>) {
      SetImplementation(TypeOf<Abstract>(), nullptr);
    } else if constexpr (std::constructible_from<Abstract, Concrete>) {
      SetImplementation(TypeOf<Abstract>(),
                        [](Value holder) { holder.Ref<Abstract>() = Abstract(Concrete()); });
    } else {
      return Fail("Intf2Impl: {} does not implement {}", TypeName(TypeOf<Concrete>()),
                  TypeName(TypeOf<Abstract>()));
    }
    return {};
  }

  // The first extension for a type or a pointer to it, and the first with a tag. Null if none.
  const extTypeTagFn* getExt(const Type* rt) const;
  const extTypeTagFn* getExtForTag(uint64_t tag) const;

  // Gives `holder` a new value of the implementation registered for its type. False if none.
  bool intf2impl(Value holder) const;

  const typeInfo& getTypeInfo(const Type* rt) const;

 private:
  struct Implementation {
    const Type* abstract;
    void (*assign)(Value holder);  // Null if it was taken back.
  };

  void SetImplementation(const Type* abstract, void (*assign)(Value holder));

  std::vector<extTypeTagFn> extHandle_;
  std::vector<Implementation> intf2impls_;
};

// A wire format: MsgpackHandle or JsonHandle.
class Handle : public BasicHandle {
 public:
  virtual ~Handle() = default;

  // As messages show it.
  virtual std::string_view Name() const = 0;

  const BasicHandle& getBasicHandle() const { return *this; }

  // Whether anything stands between the elements of a container.
  virtual bool hasElemSeparators() const = 0;

  // These choose among a type's marshalers.
  virtual bool isBinary() const = 0;
  virtual bool isJson() const { return false; }

  // Whether a map becomes a Map<std::string, Any> in an empty Any.
  virtual bool hasTextMapKeys() const { return false; }

  virtual std::unique_ptr<decDriver> newDecDriver(DecoderImpl& decoder) const = 0;
  virtual std::unique_ptr<encDriver> newEncDriver(EncoderImpl& encoder) const = 0;

  // Whether the options have changed so that an encoder being reset needs another driver.
  virtual bool recreateEncDriver(const encDriver& /*current*/) const { return false; }

 protected:
  Handle() = default;
  Handle(const Handle&) = default;
  Handle& operator=(const Handle&) = default;
};

}  // namespace codec
