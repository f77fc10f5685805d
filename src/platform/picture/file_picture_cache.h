#pragma once
// The desktop's picture cache: one file per name in the cache folder, PNG or JPEG as stored,
// read and written with the picture codec. Reading, decoding, encoding and writing run as
// background work, off the main thread; what a load finds comes through the service pump in
// a later frame. The folder is made when the first picture is stored; a folder that cannot
// be used keeps nothing.
//
// The folder is shared with whatever else the system keeps there, and names come from a
// server, so the cache touches only files it wrote itself: it records their names in
// RECORD_NAME beside them. A file it did not write is never replaced or removed, and is only
// read back when it decodes as a picture (one cached by an earlier version, which kept no
// record); a name it is taken under is then recorded. Only regular files are read, and a
// picture is written under a short temporary name and renamed, so the folder never holds a
// torn picture and a name of up to the file-name limit can be kept. The first use in a run
// removes the temporaries a run killed while writing left (those no writer holds locked).
//
// It is bounded: at most MOST_PICTURES pictures and MOST_BYTES bytes of its own; the least
// recently shown (found by a load, or stored) go first. Files it did not write count for
// nothing and are never removed.
#include <filesystem>
#include <memory>

#include "platform/picture/picture_cache.h"

namespace plum {

class BackgroundWork;

class FilePictureCache : public PictureCache {
public:
    // The record of the names this cache wrote. It and the temporary files start with
    // RESERVED_PREFIX, and no picture is kept under a name that does.
    static constexpr const char* RECORD_NAME = ".plumparade-pictures";
    static constexpr const char* RESERVED_PREFIX = ".plumparade-";
    // A file larger than this is no picture of ours and is not read.
    static constexpr std::uintmax_t LARGEST_FILE = std::uintmax_t{128} << 20;
    // The most it keeps: once a picture stored passes either, its least recently shown
    // pictures go until it is within both again (the one just stored stays).
    static constexpr std::size_t MOST_PICTURES = 24;
    static constexpr std::uintmax_t MOST_BYTES = std::uintmax_t{48} << 20;

    // `codec` outlives the work.
    FilePictureCache(std::filesystem::path folder, const PictureCodec& codec,
                     BackgroundWork& work);

    void load(const std::string& name, Found found) override;
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override;

    const std::filesystem::path& folder() const;
    // Pictures whose keeping has ended (written, or refused), counted on the main thread in
    // the frame their job's answer comes: a count that only grows, for a host that copies
    // the files somewhere lasting again when it moved.
    std::size_t storesEnded() const { return *storesEnded_; }

    // What the background work does, one job at a time: the folder, its record and the codec.
    class Files;

private:
    std::shared_ptr<Files> files_;
    BackgroundWork& work_;
    std::shared_ptr<std::size_t> storesEnded_ = std::make_shared<std::size_t>(0);
};

}  // namespace plum
