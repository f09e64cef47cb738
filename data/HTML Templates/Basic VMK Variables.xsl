<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- What every page of the shipped templates reads from the catalogue document: the run's
     parameters, the photos, the page arithmetic and the names of pages and pictures; and the
     page sets they share, whose parts (PageHead, PageTop, PageBottom, PhotoCell, PhotoBody)
     each template's own sheets define. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:variable name="P" select="/Document/Parameters"/>
  <xsl:variable name="images" select="/Document/Images/Image"/>
  <xsl:variable name="prefix" select="string($P/FilenamePrefix)"/>

  <!-- Rows and cells of a thumbnail page; a template's Columns parameter sets the cells. -->
  <xsl:variable name="rows">
    <xsl:choose>
      <xsl:when test="number($P/RowsPerPage) &gt;= 1"><xsl:value-of select="floor($P/RowsPerPage)"/></xsl:when>
      <xsl:otherwise>5</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="cells">
    <xsl:choose>
      <xsl:when test="number($P/Columns) &gt;= 1"><xsl:value-of select="floor($P/Columns)"/></xsl:when>
      <xsl:otherwise>4</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="perPage" select="$rows * $cells"/>
  <xsl:variable name="pageCount">
    <xsl:choose>
      <xsl:when test="count($images) = 0">1</xsl:when>
      <xsl:otherwise><xsl:value-of select="ceiling(count($images) div $perPage)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- Picture files: file name prefix, the size's prefix, the photo's id. -->
  <xsl:variable name="thumbPrefix" select="concat($prefix, $P/ThumbPrefix)"/>
  <xsl:variable name="fullPrefix" select="concat($prefix, $P/FullPrefix)"/>
  <xsl:variable name="hasIndex" select="count($P/IndexInfo/IndexColumn) &gt; 0"/>
  <!-- The page of the indexes, for templates that make one (their IndexesPage parameter). -->
  <xsl:variable name="indexPage" select="concat($prefix, $P/IndexesPage)"/>
  <xsl:variable name="linkIndexPage" select="$hasIndex and string($P/IndexesPage) != ''"/>

  <!-- Each page starts with its document type; a page cut out of a longer output would lose
       one written by xsl:output. -->
  <xsl:template name="Doctype">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd"&gt;&#10;</xsl:text>
  </xsl:template>

  <!-- The page of thumbnails number n (from 1); the first is the start page. -->
  <xsl:template name="ListPageName">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 1"><xsl:value-of select="concat($prefix, 'index.html')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat($prefix, 'page', $n, '.html')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="PhotoPageName">
    <xsl:param name="image" select="."/>
    <xsl:value-of select="concat($prefix, 'photo', $image/@DirectoryID, '.html')"/>
  </xsl:template>

  <!-- The list page that shows the photo at position (from 1). -->
  <xsl:template name="ListPageOf">
    <xsl:param name="position"/>
    <xsl:call-template name="ListPageName">
      <xsl:with-param name="n" select="floor(($position - 1) div $perPage) + 1"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="FileName">
    <xsl:param name="image" select="."/>
    <xsl:value-of select="$image/Columns/Column[@Name = '$Filename']/DisplayValue"/>
  </xsl:template>

  <!-- Text with its line breaks kept. -->
  <xsl:template name="Lines">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&#10;')">
        <xsl:value-of select="substring-before($text, '&#10;')"/><br/>
        <xsl:call-template name="Lines">
          <xsl:with-param name="text" select="substring-after($text, '&#10;')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The thumbnail pages from page n on: as many cells a row as the Columns parameter,
       RowsPerPage rows a page, each page after its marker; the first is the start page. -->
  <xsl:template name="ListPages">
    <xsl:param name="n"/>
    <xsl:variable name="name">
      <xsl:call-template name="ListPageName"><xsl:with-param name="n" select="$n"/></xsl:call-template>
    </xsl:variable>
    <New_Page Name="{$name}"/>
    <xsl:call-template name="Doctype"/>
    <html>
      <xsl:call-template name="PageHead">
        <xsl:with-param name="title" select="concat('Page ', $n)"/>
      </xsl:call-template>
      <body>
        <xsl:call-template name="PageTop"/>
        <div class="main">
          <xsl:call-template name="PageLinks"><xsl:with-param name="n" select="$n"/></xsl:call-template>
          <table class="grid">
            <xsl:for-each select="$images[position() &gt; ($n - 1) * $perPage and position() &lt;= $n * $perPage and (position() - 1) mod $cells = 0]">
              <xsl:variable name="first" select="($n - 1) * $perPage + (position() - 1) * $cells + 1"/>
              <tr>
                <xsl:for-each select="$images[position() &gt;= $first and position() &lt; $first + $cells]">
                  <td><xsl:call-template name="PhotoCell"/></td>
                </xsl:for-each>
              </tr>
            </xsl:for-each>
          </table>
          <xsl:if test="count($images) = 0"><p>There are no photos on these pages.</p></xsl:if>
          <xsl:call-template name="PageLinks"><xsl:with-param name="n" select="$n"/></xsl:call-template>
        </div>
        <xsl:call-template name="PageBottom"/>
      </body>
    </html>
    <xsl:if test="$n &lt; $pageCount">
      <xsl:call-template name="ListPages"><xsl:with-param name="n" select="$n + 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- Previous, the page numbers, next, and the indexes when there are any. -->
  <xsl:template name="PageLinks">
    <xsl:param name="n"/>
    <div class="nav">
      <xsl:if test="$n &gt; 1">
        <xsl:variable name="previous">
          <xsl:call-template name="ListPageName"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        </xsl:variable>
        <a href="{$previous}"><img src="previous.gif" alt="Previous page" width="24" height="24"/></a>
      </xsl:if>
      <xsl:call-template name="PageNumber">
        <xsl:with-param name="k" select="1"/>
        <xsl:with-param name="n" select="$n"/>
      </xsl:call-template>
      <xsl:if test="$n &lt; $pageCount">
        <a href="{concat($prefix, 'page', $n + 1, '.html')}"><img src="next.gif" alt="Next page" width="24" height="24"/></a>
      </xsl:if>
      <xsl:if test="$linkIndexPage">
        <a href="{$indexPage}"><img src="index.gif" alt="Indexes" width="24" height="24"/></a>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template name="PageNumber">
    <xsl:param name="k"/>
    <xsl:param name="n"/>
    <xsl:if test="$pageCount &gt; 1">
      <xsl:choose>
        <xsl:when test="$k = $n"><span><xsl:value-of select="$k"/></span></xsl:when>
        <xsl:otherwise>
          <xsl:variable name="target">
            <xsl:call-template name="ListPageName"><xsl:with-param name="n" select="$k"/></xsl:call-template>
          </xsl:variable>
          <a href="{$target}"><xsl:value-of select="$k"/></a>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:if test="$k &lt; $pageCount">
        <xsl:call-template name="PageNumber">
          <xsl:with-param name="k" select="$k + 1"/>
          <xsl:with-param name="n" select="$n"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- One page a photo, after its marker, with the way to the photo before, the thumbnail
       page it is on and the photo after. -->
  <xsl:template name="PhotoPages">
    <xsl:for-each select="$images">
      <xsl:variable name="position" select="position()"/>
      <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
      <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
      <New_Page Name="{$page}"/>
      <xsl:call-template name="Doctype"/>
      <html>
        <xsl:call-template name="PageHead"><xsl:with-param name="title" select="$file"/></xsl:call-template>
        <body>
          <xsl:call-template name="PageTop"/>
          <div class="main">
            <xsl:call-template name="PhotoLinks"><xsl:with-param name="position" select="$position"/></xsl:call-template>
            <xsl:call-template name="PhotoBody"><xsl:with-param name="file" select="$file"/></xsl:call-template>
          </div>
          <xsl:call-template name="PageBottom"/>
        </body>
      </html>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="PhotoLinks">
    <xsl:param name="position"/>
    <div class="nav">
      <xsl:if test="$position &gt; 1">
        <xsl:variable name="before"><xsl:call-template name="PhotoPageName"><xsl:with-param name="image" select="$images[$position - 1]"/></xsl:call-template></xsl:variable>
        <a href="{$before}"><img src="previous.gif" alt="Previous photo" width="24" height="24"/></a>
      </xsl:if>
      <xsl:variable name="list"><xsl:call-template name="ListPageOf"><xsl:with-param name="position" select="$position"/></xsl:call-template></xsl:variable>
      <a href="{$list}"><img src="index.gif" alt="Thumbnails" width="24" height="24"/></a>
      <xsl:if test="$position &lt; count($images)">
        <xsl:variable name="after"><xsl:call-template name="PhotoPageName"><xsl:with-param name="image" select="$images[$position + 1]"/></xsl:call-template></xsl:variable>
        <a href="{$after}"><img src="next.gif" alt="Next photo" width="24" height="24"/></a>
      </xsl:if>
    </div>
  </xsl:template>

</xsl:stylesheet>

