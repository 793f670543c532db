# schematic/view/msg: added to vux_schview (every *.cpp here); its headers are public.
file(GLOB schv_msg_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vux_schview PRIVATE ${schv_msg_srcs})
target_include_directories(vux_schview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
