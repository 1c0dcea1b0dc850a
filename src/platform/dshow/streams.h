// Everything of the base classes at once.
#pragma once

#include "platform/dshow/base_filter.h"
#include "platform/dshow/class_factory.h"
#include "platform/dshow/media_type.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/property_page.h"
#include "platform/dshow/registration.h"
#include "platform/dshow/transform_filter.h"
#include "platform/dshow/unknown.h"
#include "platform/dshow/video_transform_filter.h"
#include "platform/dshow/windows_types.h"
