// A video of a photo album, by FFmpeg's libraries: what its header tells,
// a frame from its first seconds for its poster, and the copy of it that
// browsers play. Every byte is read through the program's own open file
// (the decoding worker can open none), only by the demuxers of the
// containers the album shows.
#ifndef LUMENFOLD_IMAGING_VIDEO_CLIP_H_
#define LUMENFOLD_IMAGING_VIDEO_CLIP_H_

#include <cstdint>
#include <memory>
#include <string>

#include "lumenfold/file_system.h"
#include "lumenfold/picture_formats.h"
#include "lumenfold/picture_note.h"
#include "lumenfold/thumbnail_maker.h"

namespace lumenfold::thumbs {

// A frame as 8-bit RGB, three bytes a pixel, rows top to bottom, at the
// size it is shown (its pixels' aspect ratio applied), before it is turned.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::string rgb;
};

class VideoClip {
 public:
  // `format` is the row its first bytes named.
  VideoClip(InputFile& file, const VideoFormat& format);
  ~VideoClip();
  VideoClip(const VideoClip&) = delete;
  VideoClip& operator=(const VideoClip&) = delete;

  // Reads its container's header: false, with the problem, for a file its
  // demuxer refuses, one with no video stream, or one that declares more
  // than kMostPixels. What decoding will take is known from here on.
  bool Open(PictureProblem* problem);
  // Then reads its codecs' headers from its first packets (decoding a
  // frame or so): false, with the problem, for a clip they refuse or one
  // cut off before its last frame.
  bool Probe(PictureProblem* problem);

  // Its upright size, length, date and whether browsers play it as it is.
  void Describe(PictureNote* note) const;

  // Quarter turns clockwise that show its frames upright.
  int turns() const { return turns_; }

  // What decoding takes: for a poster (or a probe), and for a web copy
  // (known better once probed).
  std::uint64_t PosterBytes() const;
  std::uint64_t WebCopyBytes() const;

  // The frame at min(1 s, a third of its length), or the first one when
  // there is none there, fitted within `width` x `height` once turned
  // (never enlarged).
  bool Poster(int width, int height, VideoFrame* frame, PictureProblem* problem);

  // Writes its web copy to the file open at `fd` (read and write, empty),
  // from its start: H.264 and AAC in MP4, upright (the turn is made in the
  // pixels, so that no player need honour a rotation), the long side at
  // most kWebCopyLongSide, the index before the media.
  bool WebCopy(int fd, PictureProblem* problem);

 private:
  struct State;
  std::uint64_t FrameBytes() const;
  std::uint64_t DecodingBytes(int threads) const;
  bool Failed(PictureProblem* problem, const std::string& detail, bool damaged = true) const;

  InputFile& file_;
  const VideoFormat& format_;
  std::unique_ptr<State> state_;
  int turns_ = 0;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_VIDEO_CLIP_H_
