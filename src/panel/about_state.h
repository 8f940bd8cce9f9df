#pragma once

// The about page's laid-out document and its logos, kept between frames.
namespace vc::panel {

struct AboutState {};

}  // namespace vc::panel
