/*
 * Words errno values in Chinese for messages and tells which of them mean that a write found no
 * room or failed on the device. Both functions are plain switches over the code they are given and
 * keep no state. The POSIX calls pair the text with a Cause, and both platforms word a failed
 * stream write with it.
 */
#include <cerrno>

#include "platform.h"

// The C library's reasons, the same words on every platform; a code that a platform's library
// does not have is left out there.
namespace hestrel::platform {

std::string errnoReason(int error) {
    switch (error) {
        case ENOENT:
            return "没有那个文件或目录";
        case EACCES:
        case EPERM:
            return "权限不够";
        case EISDIR:
            return "是一个目录";
        case ENOTDIR:
            return "路径中有一项不是目录";
#ifdef ELOOP
        case ELOOP:
            return "符号链接的层数过多";
#endif
        case ENAMETOOLONG:
            return "文件名过长";
        case ENOSPC:
            return "设备上没有空间";
#ifdef EDQUOT
        case EDQUOT:
            return "超出磁盘限额";
#endif
#ifdef EROFS
        case EROFS:
            return "只读文件系统";
#endif
        case EIO:
            return "输入/输出错误";
        case EPIPE:
            return "管道已断开";
        case EFBIG:
            return "文件过大";
        case EBADF:
            return "文件描述符无效";
        case EINVAL:
            return "参数无效";
        case EMFILE:
        case ENFILE:
            return "打开的文件过多";
        case ENOMEM:
            return "内存不足";
        // Only the second label is conditional: without ETXTBSY, EBUSY still falls through to the
        // same return.
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "文件正被使用";
        case EXDEV:
            return "不能跨文件系统移动";
        case EAGAIN:
            return "资源暂时不可用";
        case EINTR:
            return "被信号中断";
        case EEXIST:
            return "文件已存在";
        default:
            // An unlisted code keeps its number in the text, so 200 ends in "200" and can still be
            // looked up.
            return "系统错误 " + std::to_string(error);
    }
}

bool isWriteFailure(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EIO:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return true;
        default:
            return false;
    }
}

}  // namespace hestrel::platform
