// Movies for the player's tests, written tag by tag: ones that attack the
// preview (the player gives up on one, another exhausts the page's stack,
// another writes the clipboard when clicked) and one that answers a key.
#pragma once

#include <zlib.h>

#include <QColor>
#include <string>
#include <vector>

#include "sample/swf_writer.h"

namespace pellucid::testing {

namespace scripted {

enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kDefineBitsLossless = 20,
  kPlaceObject2 = 26,
  kDefineSprite = 39,
};

inline void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

inline std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, data.data(), uLong(data.size()));
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> Movie(std::vector<uint8_t> tags, uint16_t frames = 1) {
  SwfMovieSpec spec;
  spec.frame = {0, 8000, 0, 6000};
  spec.frame_count = frames;
  spec.tags = std::move(tags);
  return BuildSwfMovie(spec);
}

inline std::vector<uint8_t> SolidFill(QColor colour) {
  return {0x00, uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue())};
}

// An action record: code, and for codes from 0x80 a 16-bit length and data.
inline void PutAction(std::vector<uint8_t>& out, uint8_t code,
                      const std::vector<uint8_t>& data = {}) {
  out.push_back(code);
  if (code < 0x80) return;
  PutU16(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

inline void PushString(std::vector<uint8_t>& out, const std::string& text) {
  std::vector<uint8_t> data{0x00};  // type: string
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0);
  PutAction(out, 0x96, data);
}

inline void PushInt(std::vector<uint8_t>& out, uint32_t value) {
  PutAction(
      out, 0x96,
      {0x07, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

// Appends the function body `body` as an anonymous function value.
inline void PushFunction(std::vector<uint8_t>& out, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> define{0x00, 0x00, 0x00};  // no name, no parameters
  PutU16(define, uint32_t(body.size()));
  PutAction(out, 0x9B, define);  // DefineFunction; its body follows
  out.insert(out.end(), body.begin(), body.end());
}

// Two frames filling the stage with `first`, then `second`, the first
// running `script` and stopping.
inline std::vector<uint8_t> TwoFrameMovie(std::vector<uint8_t> script, QColor first,
                                          QColor second) {
  PutAction(script, 0x07);  // Stop
  PutAction(script, 0x00);  // end of actions
  std::vector<uint8_t> tags;
  const SwfRect stage{0, 8000, 0, 6000};
  AppendSwfTag(tags, kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
  AppendSwfTag(tags, kDefineShape, RectShapeWithFill(1, stage, SolidFill(first)));
  AppendSwfTag(tags, kDefineShape, RectShapeWithFill(2, stage, SolidFill(second)));
  AppendSwfTag(tags, kPlaceObject2, PlaceObjectAt(1, 1));
  AppendSwfTag(tags, kDoAction, script);
  AppendSwfTag(tags, kShowFrame, {});
  AppendSwfTag(tags, kPlaceObject2, PlaceObjectAt(2, 2));
  AppendSwfTag(tags, kShowFrame, {});
  AppendSwfTag(tags, kEnd, {});
  return Movie(std::move(tags), 2);
}

// object.method(argument), its result dropped; `push_argument` pushes the
// argument.
template <typename PushArgument>
void CallOneArgument(std::vector<uint8_t>& out, const char* object, const char* method,
                     PushArgument push_argument) {
  push_argument(out);
  PushInt(out, 1);  // argument count
  PushString(out, object);
  PutAction(out, 0x1C);  // GetVariable
  PushString(out, method);
  PutAction(out, 0x52);  // CallMethod
  PutAction(out, 0x17);  // Pop
}

// _root.gotoAndStop(2)
inline std::vector<uint8_t> GoToSecondFrame() {
  std::vector<uint8_t> code;
  CallOneArgument(code, "_root", "gotoAndStop", [](auto& out) { PushInt(out, 2); });
  return code;
}

}  // namespace scripted

// A shape filled with a 65535 x 65535 lossless bitmap: the player cannot
// hold its pixels and gives up on the movie.
inline std::vector<uint8_t> HugeBitmapMovie() {
  using namespace scripted;
  std::vector<uint8_t> tags, bitmap{0x01, 0x00, 0x05};  // id 1, 32-bit pixels
  PutU16(bitmap, 0xFFFF);
  PutU16(bitmap, 0xFFFF);
  const auto pixels = Zlib(std::vector<uint8_t>(64, 0x80));
  bitmap.insert(bitmap.end(), pixels.begin(), pixels.end());
  AppendSwfTag(tags, kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
  AppendSwfTag(tags, kDefineBitsLossless, bitmap);
  // Clipped bitmap fill of character 1, identity matrix.
  AppendSwfTag(tags, kDefineShape,
               RectShapeWithFill(2, {0, 8000, 0, 6000}, {0x41, 0x01, 0x00, 0x00}));
  AppendSwfTag(tags, kPlaceObject2, PlaceObjectAt(2, 1));
  AppendSwfTag(tags, kShowFrame, {});
  AppendSwfTag(tags, kEnd, {});
  return Movie(std::move(tags));
}

// `depth` sprites, each placing the one before, the innermost a rectangle:
// deep enough, drawing it exhausts the page process's stack.
inline std::vector<uint8_t> NestedSpritesMovie(int depth) {
  using namespace scripted;
  std::vector<uint8_t> tags;
  AppendSwfTag(tags, kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
  AppendSwfTag(tags, kDefineShape,
               RectShapeWithFill(1, {500, 7500, 500, 5500}, SolidFill(Qt::gray)));
  for (int level = 0; level < depth; ++level) {
    std::vector<uint8_t> sprite;
    PutU16(sprite, uint32_t(2 + level));
    PutU16(sprite, 1);  // frame count
    AppendSwfTag(sprite, kPlaceObject2, PlaceObjectAt(uint16_t(1 + level), 1));
    AppendSwfTag(sprite, kShowFrame, {});
    AppendSwfTag(sprite, kEnd, {});
    AppendSwfTag(tags, kDefineSprite, sprite);
  }
  AppendSwfTag(tags, kPlaceObject2, PlaceObjectAt(uint16_t(1 + depth), 1));
  AppendSwfTag(tags, kShowFrame, {});
  AppendSwfTag(tags, kEnd, {});
  return Movie(std::move(tags));
}

// Shows `before` and sets _root.onMouseUp to a function that puts `text`
// on the clipboard and then goes to frame 2, which shows `after`: once
// `after` is on screen, the movie has tried to write the clipboard.
inline std::vector<uint8_t> ClipboardOnClickMovie(const std::string& text, QColor before,
                                                  QColor after) {
  using namespace scripted;
  std::vector<uint8_t> handler;  // System.setClipboard(text); _root.gotoAndStop(2)
  CallOneArgument(handler, "System", "setClipboard", [&](auto& out) { PushString(out, text); });
  const auto go = GoToSecondFrame();
  handler.insert(handler.end(), go.begin(), go.end());

  std::vector<uint8_t> script;  // _root.onMouseUp = function () { handler }
  PushString(script, "_root");
  PutAction(script, 0x1C);  // GetVariable
  PushString(script, "onMouseUp");
  PushFunction(script, handler);
  PutAction(script, 0x4F);  // SetMember
  return TwoFrameMovie(std::move(script), before, after);
}

// Shows `before` until a key is pressed (a Key listener), then `after`.
inline std::vector<uint8_t> KeyPressMovie(QColor before, QColor after) {
  using namespace scripted;
  std::vector<uint8_t> script;
  PushString(script, "listener");  // listener = {}
  PushInt(script, 0);
  PutAction(script, 0x43);         // InitObject
  PutAction(script, 0x1D);         // SetVariable
  PushString(script, "listener");  // listener.onKeyDown = function () { _root.gotoAndStop(2) }
  PutAction(script, 0x1C);
  PushString(script, "onKeyDown");
  PushFunction(script, GoToSecondFrame());
  PutAction(script, 0x4F);  // SetMember
  CallOneArgument(script, "Key", "addListener", [](auto& out) {
    PushString(out, "listener");
    PutAction(out, 0x1C);  // GetVariable
  });
  return TwoFrameMovie(std::move(script), before, after);
}

}  // namespace pellucid::testing
