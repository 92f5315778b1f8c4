#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString SystemErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("Нет места на диске");
    case EDQUOT:
      return QStringLiteral("Превышена дисковая квота");
    case EFBIG:
      return QStringLiteral("Файл слишком велик");
    case EIO:
      return QStringLiteral("Ошибка ввода-вывода");
    case EROFS:
      return QStringLiteral("Файловая система доступна только для чтения");
    case EACCES:
    case EPERM:
      return QStringLiteral("Нет доступа");
    case ENOENT:
      return QStringLiteral("Нет такого файла или папки");
    case ENOTDIR:
      return QStringLiteral("Часть пути не является папкой");
    case EISDIR:
      return QStringLiteral("Это папка");
    case ENAMETOOLONG:
      return QStringLiteral("Слишком длинное имя файла");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace platform
