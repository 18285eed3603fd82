// halvaren-picture-check COMMITTED.png DRAWN.png [REMAKE]: whether a committed picture still shows
// what the code draws now (sandbox/view/PictureComparison.h). Exit status 0 when it does, 1 when
// it differs (naming REMAKE, the command that remakes it), 2 when a picture cannot be read.
#include <iostream>
#include <string>

#include "sandbox/view/PictureComparison.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: halvaren-picture-check COMMITTED.png DRAWN.png [REMAKE]\n";
        return 2;
    }
    const std::string committed = argv[1];
    const std::string remake = argc == 4 ? argv[3] : "scripts/dev.sh pictures";
    std::string error;
    const auto a = sandbox::ReadPicture(committed, error);
    const auto b = a ? sandbox::ReadPicture(argv[2], error) : std::nullopt;
    if (!a || !b) {
        std::cerr << "error " << error << "\n";
        return 2;
    }
    const sandbox::PictureDifference difference = sandbox::ComparePictures(*a, *b);
    if (difference.within_tolerance()) return 0;
    std::cerr << committed << " is out of date: ";
    if (!difference.same_size)
        std::cerr << "it is " << a->width << " x " << a->height << " pixels, the code draws "
                  << b->width << " x " << b->height;
    else
        std::cerr << difference.changed_pixels << " of its " << difference.pixels
                  << " pixels differ from what the code draws now";
    std::cerr << ". Remake the pictures with: " << remake << "\n";
    return 1;
}
