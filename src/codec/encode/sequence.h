#pragma once

#include <cstddef>

#include "codec/encode/encoder_impl.h"

namespace codec {

// The frames of the containers. Each callback writes the element, key or value at an index.

template <typename Element>
void WriteArray(EncoderImpl& e, size_t length, Element element) {
  encDriver& driver = e.driver();
  const bool esep = e.hasElemSeparators();
  driver.WriteArrayStart(length);
  for (size_t i = 0; i < length; ++i) {
    if (esep) driver.WriteArrayElem();
    element(i);
  }
  driver.WriteArrayEnd();
}

// What stands between WriteMapStart and WriteMapEnd.
template <typename Key, typename Mapped>
void WriteEntries(EncoderImpl& e, size_t count, Key key, Mapped value) {
  encDriver& driver = e.driver();
  const bool esep = e.hasElemSeparators();
  for (size_t i = 0; i < count; ++i) {
    if (esep) driver.WriteMapElemKey();
    key(i);
    if (esep) driver.WriteMapElemValue();
    value(i);
  }
}

// A list of alternating keys and values.
template <typename Element>
void WriteListAsMap(EncoderImpl& e, size_t length, Element element) {
  if (length % 2 != 0) errorf("mapBySlice requires even slice length, but got {}", length);
  e.driver().WriteMapStart(length / 2);
  WriteEntries(
      e, length / 2, [&](size_t i) { element(2 * i); }, [&](size_t i) { element(2 * i + 1); });
  e.driver().WriteMapEnd();
}

}  // namespace codec
